// Runs one fuzz target of this program over the files named after it on the command line (folders
// are walked), so that the fuzz targets build and run with the ordinary compiler as part of the test
// suite: `<program> <target> <files or folders>...`.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_replay.hpp"

namespace {

int replay_file(const FuzzTarget& target, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return 1;
}

const FuzzTarget* find_target(const char* name) {
  for (std::size_t i = 0; i < kFuzzTargetCount; ++i)
    if (std::strcmp(kFuzzTargets[i].name, name) == 0) return &kFuzzTargets[i];
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const FuzzTarget* target = argc > 1 ? find_target(argv[1]) : nullptr;
  if (target == nullptr) {
    std::fprintf(stderr, "usage: %s <target> <files or folders>...; the targets:", argv[0]);
    for (std::size_t i = 0; i < kFuzzTargetCount; ++i) std::fprintf(stderr, " %s", kFuzzTargets[i].name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  int count = 0;
  target->run(nullptr, 0);
  for (int i = 2; i < argc; ++i) {
    std::filesystem::path root(argv[i]);
    std::error_code ec;
    if (std::filesystem::is_directory(root, ec)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec))
        if (entry.is_regular_file()) count += replay_file(*target, entry.path());
    } else if (std::filesystem::is_regular_file(root, ec)) {
      count += replay_file(*target, root);
    }
  }
  std::printf("replayed %d inputs with %s\n", count, target->name);
  return 0;
}
