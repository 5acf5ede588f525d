// Writes rara-cli's manual page and its bash, zsh and fish completions from
// the option table, at build time:
//   rara-option-docs TEMPLATE OUTPUT_DIR
// TEMPLATE is the manual page's hand-written text with a line @OPTIONS@ or
// @OPTIONS WORD@ where each command's options go; OUTPUT_DIR receives
// rara-cli.1, rara-cli.bash, _rara-cli and rara-cli.fish.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "option_docs/completions.h"
#include "option_docs/man_page.h"

namespace {

std::string Contents(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw DocError(std::string("cannot read ") + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) throw DocError("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: rara-option-docs TEMPLATE OUTPUT_DIR\n", stderr);
    return 2;
  }
  try {
    const DocTables tables = ProgramTables();
    const std::string dir = argv[2];
    Write(dir + "/rara-cli.1", ManPage(Contents(argv[1]), tables));
    Write(dir + "/rara-cli.bash", BashCompletion(tables));
    Write(dir + "/_rara-cli", ZshCompletion(tables));
    Write(dir + "/rara-cli.fish", FishCompletion(tables));
  } catch (const DocError& error) {
    std::fprintf(stderr, "rara-option-docs: error: %s\n", error.what());
    return 1;
  }
  return 0;
}
