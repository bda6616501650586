/*
 * Hands the command line and Ne_T_Corvane3_8Vesk::main to support::run_program, whose result
 * becomes the exit status.
 */
#include "Ne-T/Ne_T_Corvane3_8Vesk_program.hpp"
#include "support/cli/program.hpp"

int main(int argc, char** argv) {
  return support::run_program(argc, argv, Ne_T_Corvane3_8Vesk::main);
}
