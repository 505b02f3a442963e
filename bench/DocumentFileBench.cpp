// The stand-in's document files on the large generated score (LargeScore.h): writes the score to a file, then
// times writing it (the document's text made and written) and reading it (the file read into a new document),
// each the best and the median of a few runs, on one thread. The file is left for kivhost to be timed on:
//
//   build/release/bench/kiv_document_files /tmp/large.json
//   build/release/standin/app/kivhost run <module.fxt> --doc /tmp/large.json --out /tmp/out.json ...
//
// Options: --staves N (default 30), --measures N (default 800), --runs N (default 5).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/LargeScore.h"
#include "standin/host/JsonDocument.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%s: best %.3f s, median %.3f s (%zu runs)\n", what, times.front(), times[times.size() / 2],
              times.size());
}

}  // namespace

int main(int argc, char** argv) {
  kivbench::LargeScoreSize size;
  int runs = 5;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    const bool valued = i + 1 < argc;
    if (valued && std::strcmp(argv[i], "--staves") == 0)
      size.staves = std::atoi(argv[++i]);
    else if (valued && std::strcmp(argv[i], "--measures") == 0)
      size.measures = std::atoi(argv[++i]);
    else if (valued && std::strcmp(argv[i], "--runs") == 0)
      runs = std::atoi(argv[++i]);
    else if (!out && argv[i][0] != '-')
      out = argv[i];
    else
      out = nullptr, i = argc;
  }
  if (!out || size.staves < 1 || size.staves > 50 || size.measures < 1 || size.measures > 800 || runs < 1) {
    std::fprintf(stderr,
                 "usage: kiv_document_files <out.json> [--staves 1-50] [--measures 1-800] [--runs N]\n");
    return 2;
  }
  standin::Host host;
  host.LogCalls(false);
  const standin::Document& score = kivbench::BuildLargeScore(host, size);
  std::string error;
  std::vector<double> writes, reads;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (!standin::SaveDocumentFile(score, out, &error)) {
      std::fprintf(stderr, "kiv_document_files: %s\n", error.c_str());
      return 1;
    }
    writes.push_back(Seconds(start));
  }
  std::ifstream in(out, std::ios::binary);
  std::ostringstream file;
  file << in.rdbuf();
  const std::string text = file.str();
  std::printf("%s: %d staves, %d measures, %zu bytes\n", out, size.staves, size.measures, text.size());
  for (int run = 0; run < runs; ++run) {
    // Blanks at the end make each run's text new to the reader, which keeps the trees of the texts it read
    // last.
    const std::filesystem::path copy = std::string(out) + ".read";
    std::ofstream(copy, std::ios::binary) << text << std::string(static_cast<std::size_t>(run), ' ');
    const auto start = std::chrono::steady_clock::now();
    standin::Document* read = standin::OpenDocumentFile(host, copy, &error);
    reads.push_back(Seconds(start));
    std::filesystem::remove(copy);
    if (!read) {
      std::fprintf(stderr, "kiv_document_files: %s\n", error.c_str());
      return 1;
    }
    host.CloseDocument(read->Id());
  }
  Report("write", writes);
  Report("read", reads);
  return 0;
}
