#include "bin/command_line.hpp"
#include "bin/roles.hpp"

int main(int argc, char** argv) { return vorn::app::run_program(argc, argv, vorn::app::handoff_roles()); }
