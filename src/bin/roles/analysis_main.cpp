// The analysis executable: vorn's entry without the GUI toolkit. It runs the headless analysis
// itself and hands the GUI roles over to the viewer executable.

#include "bin/command_line.hpp"
#include "bin/roles.hpp"

int main(int argc, char** argv) { return vorn::app::run_program(argc, argv, vorn::app::handoff_roles()); }
