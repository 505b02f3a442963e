// kivwrites: the library's writing operations, found by following calls in clang's view of the code, and
// the guard that each has its failure run (Guard.h).
//
//   kivwrites --source <tree> [--compile-commands <compile_commands.json>] [--cache <dir>] [--jobs <n>]
//             [--lists <file>] [--list] [--suggest] [--explain <function>]
//
// It reads every translation unit of the tree's library/ and plugins/ and the library's failure runs
// (tests/library/failures/), each with its options from the build's compile commands (a file a test
// program compiles in a batch takes the batch's), or with -std=c++20 -I<tree> without them. A unit whose
// files are all as when it was last read comes from the cache. With --lists it checks the guard and
// answers 1 when something breaks it (2 when a unit can't be read); with --list it prints every writing
// operation with what holds it; with --suggest, for each writing entry that nothing holds, the run that
// would hold it as a step (or behind the measure edit); with --explain, the chain of calls from a function
// to the writes it counts.
#include <clang/Tooling/JSONCompilationDatabase.h>
#include <llvm/Support/xxhash.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/writes/CallGraph.h"
#include "tests/writes/CallsOfATranslationUnit.h"
#include "tests/writes/Guard.h"
#include "tests/writes/Writers.h"

namespace kivwrites {
namespace {

namespace fs = std::filesystem;

struct Options {
  std::string source;
  std::string compileCommands;
  std::string cache;
  std::string lists;
  unsigned jobs = 2;
  bool list = false;
  bool suggest = false;  // a holding for each writing entry without one, from the runs that reach it
  std::string explain;   // a function whose writes to show, to the host's calls
};

std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The options that say what the code means: include paths, definitions, the language.
std::vector<std::string> MeaningfulOptions(const std::vector<std::string>& commandLine) {
  std::vector<std::string> options;
  for (std::size_t i = 1; i < commandLine.size(); ++i) {
    const std::string& option = commandLine[i];
    for (const char* joined : {"-I", "-D", "-U"})
      if (option.rfind(joined, 0) == 0) {
        options.push_back(option);
        if (option.size() == 2 && i + 1 < commandLine.size()) options.push_back(commandLine[++i]);
      }
    if (option.rfind("-std=", 0) == 0) options.push_back(option);
    if ((option == "-isystem" || option == "-iquote") && i + 1 < commandLine.size()) {
      options.push_back(option);
      options.push_back(commandLine[++i]);
    }
  }
  return options;
}

std::vector<TranslationUnit> Units(const Options& options, std::string& error) {
  const fs::path root(options.source);
  std::vector<std::string> files;
  for (const char* folder : {"library", "plugins"})
    if (fs::is_directory(root / folder))
      for (const auto& entry : fs::recursive_directory_iterator(root / folder))
        if (entry.path().extension() == ".cpp") files.push_back(entry.path().string());
  if (fs::is_directory(root / "tests/library/failures"))
    for (const auto& entry : fs::directory_iterator(root / "tests/library/failures"))
      if (entry.path().extension() == ".cpp") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());

  std::map<std::string, TranslationUnit> known;
  if (!options.compileCommands.empty()) {
    auto database = clang::tooling::JSONCompilationDatabase::loadFromFile(
        options.compileCommands, error, clang::tooling::JSONCommandLineSyntax::AutoDetect);
    if (!database) return {};
    for (const clang::tooling::CompileCommand& command : database->getAllCompileCommands()) {
      TranslationUnit unit{command.Filename, command.Directory, MeaningfulOptions(command.CommandLine)};
      known[command.Filename] = unit;
      // A batch of a test program: the files it includes take its options.
      if (command.Filename.find("/Unity/unity_") == std::string::npos) continue;
      std::ifstream batch(command.Filename);
      std::string line;
      while (std::getline(batch, line)) {
        const std::size_t open = line.find("#include \"");
        const std::size_t close = line.rfind('"');
        if (open != 0 || close <= 10) continue;
        unit.file = line.substr(10, close - 10);
        known.emplace(unit.file, unit);
      }
    }
  }
  std::vector<TranslationUnit> units;
  for (const std::string& file : files) {
    const auto found = known.find(file);
    if (found != known.end()) {
      units.push_back(found->second);
      units.back().file = file;
    } else {
      units.push_back(TranslationUnit{file, options.source, {"-std=c++20", "-I" + options.source}});
    }
  }
  return units;
}

// The content hashes of the files the units read, each file hashed once.
class Hashes {
 public:
  std::string Of(const std::string& path) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto found = hashes_.find(path);
      if (found != hashes_.end()) return found->second;
    }
    bool ok = false;
    const std::string text = ReadFile(path, ok);
    const std::string hash = ok ? Hex(llvm::xxHash64(text)) : "missing";
    std::lock_guard<std::mutex> lock(mutex_);
    hashes_[path] = hash;
    return hash;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> hashes_;
};

std::string UnitStamp(const TranslationUnit& unit, const std::string& tool) {
  std::string text = tool + "\n" + unit.file + "\n" + unit.directory;
  for (const std::string& arg : unit.args) text += "\n" + arg;
  return Hex(llvm::xxHash64(text));
}

std::string CachePath(const Options& options, const TranslationUnit& unit) {
  std::string name = fs::relative(unit.file, options.source).generic_string();
  std::replace(name.begin(), name.end(), '/', '%');
  return options.cache + "/" + name + ".calls";
}

// The unit's part of the graph from the cache, when every file it read is as then.
bool FromCache(const std::string& path, const std::string& stamp, Hashes& hashes,
               std::vector<Function>& part) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || line != "kivwrites " + stamp) return false;
  while (std::getline(in, line) && line != "G") {
    const std::size_t blank = line.find(' ');
    if (line.size() < 3 || line[0] != 'D' || blank != 1) return false;
    const std::size_t second = line.find(' ', 2);
    if (second == std::string::npos) return false;
    if (hashes.Of(line.substr(second + 1)) != line.substr(2, second - 2)) return false;
  }
  return line == "G" && Read(in, part);
}

void ToCache(const std::string& path, const std::string& stamp, Hashes& hashes,
             const TranslationUnitCalls& calls) {
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary);
    out << "kivwrites " << stamp << "\n";
    for (const std::string& file : calls.files) out << "D " << hashes.Of(file) << " " << file << "\n";
    out << "G\n";
    Write(out, calls.functions);
  }
  std::error_code ignored;
  fs::rename(temporary, path, ignored);
}

std::string Explain(const Writers& writers, const std::string& key) {
  return writers.Display(key) + ":\n" + writers.Trace(key);
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool value = i + 1 < argc;
    if (option == "--source" && value) {
      options.source = fs::weakly_canonical(argv[++i]).string();
    } else if (option == "--compile-commands" && value) {
      options.compileCommands = fs::absolute(argv[++i]).string();
    } else if (option == "--cache" && value) {
      options.cache = fs::absolute(argv[++i]).string();
    } else if (option == "--lists" && value) {
      options.lists = fs::absolute(argv[++i]).string();
    } else if (option == "--jobs" && value) {
      options.jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    } else if (option == "--explain" && value) {
      options.explain = argv[++i];
    } else if (option == "--list") {
      options.list = true;
    } else if (option == "--suggest") {
      options.suggest = true;
    } else {
      return false;
    }
  }
  return !options.source.empty();
}

}  // namespace
}  // namespace kivwrites

int main(int argc, char** argv) {
  using namespace kivwrites;
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << "usage: kivwrites --source <tree> [--compile-commands <file>] [--cache <dir>] [--jobs <n>]"
                 " [--lists <file>] [--list] [--suggest] [--explain <function>]\n";
    return 2;
  }
  std::string error;
  const std::vector<TranslationUnit> units = Units(options, error);
  if (units.empty()) {
    std::cerr << "kivwrites: no translation units" << (error.empty() ? "" : ": " + error) << "\n";
    return 2;
  }
  bool ok = false;
  std::string tool = Hex(llvm::xxHash64(ReadFile("/proc/self/exe", ok)));
  if (!options.cache.empty()) fs::create_directories(options.cache);

  Hashes hashes;
  std::vector<std::vector<Function>> parts(units.size());
  std::vector<std::string> errors(units.size());
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> cached{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < units.size(); i = next++) {
      const TranslationUnit& unit = units[i];
      const std::string stamp = UnitStamp(unit, tool);
      const std::string path = options.cache.empty() ? std::string() : CachePath(options, unit);
      if (!path.empty() && FromCache(path, stamp, hashes, parts[i])) {
        ++cached;
        continue;
      }
      parts[i].clear();
      TranslationUnitCalls calls = CallsOf(unit, options.source, KIV_CLANG_RESOURCE_DIR);
      if (!calls.error.empty()) {
        errors[i] = calls.error;
        continue;
      }
      if (!path.empty()) ToCache(path, stamp, hashes, calls);
      parts[i] = std::move(calls.functions);
    }
  };
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < std::min<std::size_t>(options.jobs, units.size()); ++i) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  bool unread = false;
  for (const std::string& message : errors)
    if (!message.empty()) {
      std::cout << "kivwrites: can't read the code: " << message << "\n";
      unread = true;
    }
  if (unread) return 2;

  Graph graph;
  for (const std::vector<Function>& part : parts) graph.Merge(part);
  Writers writers(graph);
  writers.Weigh(HeldWhole(writers));

  std::vector<Listing> listings;
  if (!options.lists.empty() && !ReadListings(options.lists, listings, error)) {
    std::cout << "kivwrites: " << error << "\n";
    return 2;
  }
  if (!options.explain.empty())
    for (const auto& [key, function] : graph.functions)
      if (function.name == options.explain || function.key == options.explain)
        std::cout << Explain(writers, key);
  if (options.suggest)
    for (const std::string& line : Suggest(writers)) std::cout << line << "\n";
  if (options.list)
    for (const std::string& line : Describe(writers, listings)) std::cout << line << "\n";
  std::size_t writing = 0, entries = 0;
  for (const auto& [key, function] : graph.functions)
    if (writers.Writes(key)) {
      ++writing;
      if (writers.IsEntry(key)) ++entries;
    }
  std::vector<std::string> problems;
  if (!options.lists.empty()) {
    const std::string listsName = fs::relative(options.lists, options.source).generic_string();
    problems = Check(writers, listings, listsName.rfind("..", 0) == 0 ? options.lists : listsName);
  }
  for (const std::string& problem : problems) std::cout << problem << "\n";
  std::cout << "kivwrites: " << units.size() << " translation units (" << cached << " from the cache), "
            << graph.functions.size() << " functions, " << writing << " writing operations (" << entries
            << " that a plug-in can call), " << problems.size() << " problem"
            << (problems.size() == 1 ? "" : "s") << "\n";
  return problems.empty() ? 0 : 1;
}
