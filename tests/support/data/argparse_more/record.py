"""Records reference outputs of CPython's argparse for the suite's programs' parsers (their
options, defaults, help texts and checks), in the layout of tests/support/data/argparse/: CASES
into this folder, UNICODE_CASES into ../argparse_unicode/, one folder per rule.

Run with CPython 3.13.0 from this folder, standard output not on a terminal:
    python3.13 record.py > /dev/null
"""
import argparse
import contextlib
import io
import json
import math
import os
import pathlib
import sys


def positive_int(text):
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError("1以上を指定してください")
    return value


def ostrel(prog, args):
    p = argparse.ArgumentParser(prog=prog, description="添付6実装のF_{1/2}(eta)を比較する。元のプログラムは変更しない。")
    p.add_argument("-n", "--count", type=positive_int, default=1000, help="各実装・各試行の総計算回数 (default: 1000)")
    p.add_argument("--repeat", type=positive_int, default=3, help="試行数。代表値は中央値 (default: 3)")
    p.add_argument("--eta", nargs="+", type=float, default=[-10, -3, -1, -0.1, 0, 1, 5, 19.9, 20, 50, 100],
                   help="順番に循環させるetaのリスト")
    p.add_argument("--output", type=pathlib.Path, default="Ostrel")
    return p.parse_args(args)


def tamsin(prog, args):
    p = argparse.ArgumentParser(prog=prog, description=(
        "Benchmark midpoint-Riemann integration of sqrt(1-x^2) on [0, 1].\n\n"
        "The exact integral is pi, so each method reports pi = I and its error.\n"
        "Optional methods (NumPy, Numba and CuPy) are skipped when unavailable.\n"))
    p.add_argument("--nmax", type=int, default=1000000, help="number of midpoint samples (default: 1000000)")
    p.add_argument("--repeat", type=int, default=3, help="timed repetitions per method (default: 3)")
    p.add_argument("--methods", nargs="+", choices=["all", "for", "generator", "listcomp", "numpy"],
                   default=["all"], help="methods to run (default: all)")
    a = p.parse_args(args)
    if a.nmax < 1 or a.repeat < 1:
        p.error("--nmax and --repeat must be positive")
    return a


SOL_DESCRIPTION = (
    "Parabolic-band semiconductor carrier statistics (energies eV, densities cm^-3).\n"
    "Install: python -m pip install numpy scipy matplotlib\n"
    "Example: python carrier_statistics --ND 1e18 --NA 1e16 --save carriers.png\n"
    "Ev=0, Ec=Eg; ED=Ec-Ed, EA=Ev+Ea. Effective masses are in units of m0.\n"
    "Fj is the normalized complete Fermi-Dirac integral, not a Boltzmann approximation.\n"
    "Fixed Eg/masses, independent impurities, and 3D parabolic bands are assumed.\n")


def ne_t_sol(prog, args):
    p = argparse.ArgumentParser(prog=prog, description=SOL_DESCRIPTION,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    for name, value in [("Eg", 1.12), ("me", 1.08), ("mh", 0.56), ("ND", 1e16), ("NA", 0.0),
                        ("Ed", 0.045), ("Ea", 0.045), ("gD", 2.0), ("gA", 4.0)]:
        p.add_argument("--" + name, type=float, default=value)
    p.add_argument("--Tmin", type=float, default=50)
    p.add_argument("--Tmax", type=float, default=600)
    p.add_argument("--nT", type=int, default=112)
    p.add_argument("--Nmin", type=float, default=1e10)
    p.add_argument("--Nmax", type=float, default=1e22)
    p.add_argument("--csv", default="carrier_statistics.csv")
    p.add_argument("--save", help="Plot filename, e.g. carriers.png")
    p.add_argument("--no-show", action="store_true")
    a = p.parse_args(args)
    for name in ["Eg", "me", "mh", "gD", "gA", "Tmin", "Tmax", "Nmin", "Nmax"]:
        v = getattr(a, name)
        if not math.isfinite(v) or v <= 0:
            p.error(name + " must be finite and positive")
    for name in ["ND", "NA", "Ed", "Ea"]:
        v = getattr(a, name)
        if not math.isfinite(v) or v < 0:
            p.error(name + " must be finite and nonnegative")
    if a.Ed > a.Eg or a.Ea > a.Eg:
        p.error("Impurity binding energies must lie within the gap")
    if a.Tmax < a.Tmin or a.nT < 1 or a.Nmax <= a.Nmin:
        p.error("Require Tmax >= Tmin, nT >= 1, Nmax > Nmin")
    return a


def ne_t_pelmora(prog, args):
    p = argparse.ArgumentParser(prog=prog)
    for name, value, help in [("--Eg", 1.12, "Band gap [eV]"), ("--me", 1.08, "Electron effective mass / m0"),
                              ("--mh", 0.56, "Hole effective mass / m0"), ("--ND", 1e16, "Donor density [cm^-3]"),
                              ("--NA", 0.0, "Acceptor density [cm^-3]"), ("--ED", 0.045, "Ec-ED [eV]"),
                              ("--EA", 0.045, "EA-Ev [eV]"), ("--Tmin", 50, None), ("--Tmax", 600, None),
                              ("--NT", 100, None), ("--Nmin", 1e10, None), ("--Nmax", 1e22, None)]:
        p.add_argument(name, type=int if name == "--NT" else float, default=value, help=help)
    return p.parse_args(args)


PROGRAMS = {"Ostrel": ostrel, "Tamsin": tamsin, "Ne_T_sol": ne_t_sol, "Ne_T_pelmora": ne_t_pelmora}

# name: (COLUMNS or None, argv)
CASES = {
    "Ostrel__short_joined": (None, ["Ostrel", "-n5", "--repeat", " +1_0 "]),
    "Ostrel__int_double_underscore": (None, ["Ostrel", "-n", "1__0"]),
    "Ostrel__int_decimal_point": (None, ["Ostrel", "-n", "1.5"]),
    "Ostrel__negative_count": (None, ["Ostrel", "-n", "-5"]),
    "Ostrel__empty_joined_value": (None, ["Ostrel", "--count="]),
    "Ostrel__value_is_option": (None, ["Ostrel", "-n", "--repeat", "2"]),
    "Ostrel__float_forms": (None, ["Ostrel", "--eta", "inf", "+NaN", "+Infinity", "1e999", "-0.0", "5.", " .5e1 ", "1_0.2_5", "1E-5"]),
    "Ostrel__minus_nan_reads_as_count": (None, ["Ostrel", "--eta", "1", "-nan"]),
    "Ostrel__float_bad_exponent": (None, ["Ostrel", "--eta", "1e"]),
    "Ostrel__float_quote_in_text": (None, ["Ostrel", "--eta", "it's"]),
    "Ostrel__float_control_in_text": (None, ["Ostrel", "--eta", "x\ty"]),
    "Ostrel__exponent_not_a_negative_number": (None, ["Ostrel", "--eta", "-1e3"]),
    "Ostrel__negative_inf_is_an_option": (None, ["Ostrel", "--eta", "1", "-inf"]),
    "Ostrel__double_dash": (None, ["Ostrel", "--eta", "1", "--", "2"]),
    "Ostrel__double_dash_as_value": (None, ["Ostrel", "--eta", "--", "2"]),
    "Ostrel__path_normalized": (None, ["Ostrel", "--output", "a//b/./c/"]),
    "Ostrel__path_empty": (None, ["Ostrel", "--o="]),
    "Ostrel__prefix_with_equals": (None, ["Ostrel", "--co=7", "--e=-2", "3"]),
    "Ostrel__single_dash_word": (None, ["Ostrel", "-count", "5"]),
    "Ostrel__help_after_error_word": (None, ["Ostrel", "--bogus", "--help"]),
    "Ostrel__conversion_before_help": (None, ["Ostrel", "-n", "x", "--help"]),
    "Ostrel__help_COLUMNS30": ("30", ["Ostrel", "--help"]),
    "Ostrel__help_COLUMNS12": ("12", ["Ostrel", "-h"]),
    "Ostrel__error_COLUMNS40": ("40", ["Ostrel", "--bogus"]),
    "Tamsin__methods_joined": (None, ["Tamsin", "--methods=numpy", "--nmax", "5"]),
    "Tamsin__methods_missing_after": (None, ["Tamsin", "--methods", "all", "--methods"]),
    "Tamsin__repeat_checked_after_nmax": (None, ["Tamsin", "--repeat", "0"]),
    "Tamsin__help_COLUMNS20": ("20", ["Tamsin", "--help"]),
    "Tamsin__help_COLUMNS_not_a_number": ("wide", ["Tamsin", "--help"]),
    "Ne_T_sol__flag_with_value": (None, ["Ne_T_sol", "--no-show=1"]),
    "Ne_T_sol__flag_then_word": (None, ["Ne_T_sol", "--no-show", "x"]),
    "Ne_T_sol__nan_checked": (None, ["Ne_T_sol", "--Eg", "nan"]),
    "Ne_T_sol__help_COLUMNS40": ("40", ["Ne_T_sol", "--help"]),
    "Ne_T_pelmora__ambiguous_with_equals": (None, ["Ne_T_pelmora", "--Nm=5"]),
    "Ne_T_pelmora__ambiguous_before_conversion": (None, ["Ne_T_pelmora", "--Eg", "x", "--N", "1"]),
    "Ne_T_pelmora__exact_beats_prefix": (None, ["Ne_T_pelmora", "--NT", "7", "--Nmi", "2", "--Tma=9"]),
    "Ne_T_pelmora__help_COLUMNS60": ("60", ["Ne_T_pelmora", "--help"]),
}

# Python's text rules over all of Unicode, by rule: int() and float() read the decimal digits
# of every script, as argparse's negative-number pattern (^-\d+$|^-\d*\.\d+$, where $ also
# matches before a final line feed) does; the white space that int() and float() strip; the
# code points that repr() escapes in error messages.
UNICODE_CASES = {
    "digits": {
        "Tamsin__full_width_digits": (None, ["Tamsin", "--nmax", "１２"]),
        "Ne_T_sol__arabic_indic_digit": (None, ["Ne_T_sol", "--Ed", "٣"]),
        "Ne_T_sol__arabic_indic_gap_and_binding_energy": (None, ["Ne_T_sol", "--Eg", "٣", "--Ed", "٣"]),
        "Ne_T_sol__negative_arabic_indic_is_a_value": (None, ["Ne_T_sol", "--Eg", "-٣", "--bogus"]),
        "Ostrel__digits_of_several_scripts": (None, ["Ostrel", "-n", "߁_߀", "--repeat", "᠑",
                                                     "--eta", "-٣", "١.٥e٢", "𝟿", "-.৫", "1٣"]),
        "Ostrel__negative_digits_with_an_underscore_are_an_option": (None, ["Ostrel", "--eta", "1", "-߁_߀"]),
        "Ostrel__negative_digits_before_a_final_point_are_an_option": (None, ["Ostrel", "--eta", "1", "-１２", "-٣.", "-.٣"]),
        "Ostrel__negative_number_before_a_line_feed": (None, ["Ostrel", "--eta", "1", "-5\n"]),
        "Ostrel__negative_number_before_two_line_feeds": (None, ["Ostrel", "--eta", "1", "-5\n\n"]),
        "Tamsin__superscript_is_not_a_digit": (None, ["Tamsin", "--nmax", "²"]),
        "Ostrel__minus_superscript_is_an_option": (None, ["Ostrel", "--eta", "1", "-²"]),
        "Ostrel__full_width_letters_are_not_inf": (None, ["Ostrel", "--eta", "ｉｎｆ"]),
    },
    "spaces": {
        "Tamsin__blanks_around_an_int": (None, ["Tamsin", "--nmax", "\u30005", "--repeat", " 5 "]),
        "Ostrel__blanks_around_floats": (None, ["Ostrel", "--eta", "\u00a01.5\u2028", "\x855", "\x0b7\x0c",
                                                "\u205f-1e1\u1680"]),
        "Tamsin__file_separator_is_not_blank_to_int": (None, ["Tamsin", "--nmax", "\x1c5"]),
        "Ne_T_sol__unit_separator_is_not_blank_to_float": (None, ["Ne_T_sol", "--Ed", "5\x1f"]),
        "Tamsin__blank_inside_an_int": (None, ["Tamsin", "--nmax", "1\u30002"]),
    },
    "repr": {
        "Ne_T_sol__noncharacter_escaped": (None, ["Ne_T_sol", "--Ed", "\uffff"]),
        "Ne_T_sol__unassigned_and_private_use_escaped": (None, ["Ne_T_sol", "--Eg", "\u0378\ue000"]),
        "Ostrel__astral_format_character_escaped": (None, ["Ostrel", "--eta", "\U000e0001"]),
        "Tamsin__latin1_controls_escaped": (None, ["Tamsin", "--nmax", "\x7f\x9f\xa0"]),
        "Tamsin__invalid_choice_shows_escapes": (None, ["Tamsin", "--methods",
                                                        "x\xad\u200b\u2028\u3000\U0010ffff😀é\U00020000"]),
    },
}


def run(columns, argv):
    if columns is None:
        os.environ.pop("COLUMNS", None)
    else:
        os.environ["COLUMNS"] = columns
    out, err = io.StringIO(), io.StringIO()
    status = 0
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        try:
            ns = PROGRAMS[argv[0]](argv[0], argv[1:])
            for name, value in vars(ns).items():
                print(f"{name} = {value!r}")
        except SystemExit as e:
            status = e.code
    return status, out.getvalue(), err.getvalue()


def record(cases, folder):
    os.makedirs(folder, exist_ok=True)
    for name, (columns, argv) in cases.items():
        status, out, err = run(columns, argv)
        env = "COLUMNS unset" if columns is None else f"COLUMNS {columns}"
        with open(os.path.join(folder, name + ".txt"), "w", encoding="utf-8", newline="") as f:
            f.write(f"# argparse {sys.version.split()[0]}, pipes; {env}\n")
            f.write(f"argv: {json.dumps(argv)}\n")
            f.write(f"exit_status: {status}\n")
            f.write(f"==== stdout ====\n{out}==== stderr ====\n{err}==== end ====\n")


record(CASES, ".")
for rule, cases in UNICODE_CASES.items():
    record(cases, os.path.join("..", "argparse_unicode", rule))
