/*
 * Passes the command line to Tamsin::main through support::run_program, whose result becomes the
 * exit status.
 */
#include "support/cli/program.hpp"
#include "tuning/Tamsin.hpp"

int main(int argc, char** argv) { return support::run_program(argc, argv, Tamsin::main); }
