// The carrier-statistics programs as their executables run them, with gnuplot's deadlines cut
// short, so that a test of a gnuplot that never finishes waits a second, not the real limits:
//
//   figure_program_short_deadlines QUERY_SECONDS RENDER_SECONDS PROGRAM [ARGUMENT...]
//
// PROGRAM is an executable's name (Ne_T_sol, ...); it becomes the program's argv[0].
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "Ne-T/Ne_T_Corvane3Vesk_program.hpp"
#include "Ne-T/Ne_T_Corvane3_8Vesk_program.hpp"
#include "Ne-T/Ne_T_pelmora_program.hpp"
#include "Ne-T/Ne_T_quillet5_5_program.hpp"
#include "Ne-T/Ne_T_sol_program.hpp"
#include "support/cli/program.hpp"
#include "support/plot/gnuplot.hpp"

int main(int argc, char** argv) {
  using Main = std::function<void(const support::ProgramArgs&)>;
  const std::map<std::string, Main> programs = {
      {"Ne_T_Corvane3Vesk", Ne_T_Corvane3Vesk::main},
      {"Ne_T_Corvane3_8Vesk", Ne_T_Corvane3_8Vesk::main},
      {"Ne_T_pelmora", Ne_T_pelmora::main},
      {"Ne_T_quillet5_5", Ne_T_quillet5_5::main},
      {"Ne_T_sol", Ne_T_sol::main},
  };
  const auto program = argc > 3 ? programs.find(argv[3]) : programs.end();
  if (program == programs.end()) {
    std::fprintf(stderr, "usage: %s QUERY_SECONDS RENDER_SECONDS PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  support::plot::gnuplot_deadlines() = {.query = std::atof(argv[1]), .render = std::atof(argv[2])};
  return support::run_program(argc - 3, argv + 3, program->second);
}
