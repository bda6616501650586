#pragma once
// CODATA 2018 values, exact where the 2019 SI fixes them, as SciPy's constants table holds them.
namespace support::constants {

inline constexpr double k = 1.380649e-23;               // Boltzmann constant, J/K (exact)
inline constexpr double e = 1.602176634e-19;            // elementary charge, C (exact)
inline constexpr double m_e = 9.1093837015e-31;         // electron mass, kg
inline constexpr double h = 6.62607015e-34;             // Planck constant, J s (exact)
inline constexpr double hbar = 1.0545718176461565e-34;  // h / (2 pi), J s, as SciPy computes it

}  // namespace support::constants
