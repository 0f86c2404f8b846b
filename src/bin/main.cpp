#include "bin/command_line.hpp"
#include "io/read_heap.hpp"

int main(int argc, char** argv) {
  zaruziru::prepare_heap_for_reading();
  return vorn::app::run_program(argc, argv);
}
