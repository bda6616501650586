/*
 * Passes Ostrel::main to support::run_program as a callable; its result is the exit status.
 */
#include "Ne-T/Ostrel.hpp"
#include "support/cli/program.hpp"

int main(int argc, char** argv) { return support::run_program(argc, argv, Ostrel::main); }
