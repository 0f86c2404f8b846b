#include "bin/command_line.hpp"

int main(int argc, char** argv) { return vorn::app::run_program(argc, argv); }
