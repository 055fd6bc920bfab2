// folder_cycles ROOT PREFIX [--part-of-parent FOLDER]...: reads every .h and .cpp file under
// ROOT/PREFIX, takes each `#include "PREFIX/..."` line as an edge from the including file's
// folder to the included file's folder (a subfolder is a folder of its own, unless it is named
// with --part-of-parent) and fails, naming the cycle and the include lines that make it, when
// the folders include one another in a circle.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Graph {
    /// folder -> folder it includes -> the first include line that does ("file:line").
    std::map<std::string, std::map<std::string, std::string>> edges;
};

std::string Parent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

/// Folders that count as part of their parent folder.
std::vector<std::string> partOfParent;

std::string FolderOf(const std::string& path) {
    const std::string folder = Parent(path);
    for (const auto& part : partOfParent)
        if (folder == part || folder.rfind(part + "/", 0) == 0) return Parent(part);
    return folder;
}

Graph Read(const fs::path& root, const std::string& prefix) {
    Graph g;
    const std::regex include("^\\s*#\\s*include\\s*\"(" + prefix + "/[^\"]+)\"");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root / prefix)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string rel = fs::relative(file, root).generic_string();
        const std::string from = FolderOf(rel);
        g.edges[from];
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string to = FolderOf(m[1].str());
            if (to == from) continue;
            g.edges[to];
            g.edges[from].emplace(to, rel + ":" + std::to_string(number));
        }
    }
    return g;
}

/// Depth-first search; every edge back onto the current path is one cycle, reported once.
class CycleFinder {
public:
    explicit CycleFinder(const Graph& g) : g_(g) {}

    int Run() {
        for (const auto& [folder, _] : g_.edges)
            if (!done_.count(folder)) Visit(folder);
        return cycles_;
    }

private:
    void Visit(const std::string& folder) {
        path_.push_back(folder);
        for (const auto& [to, where] : g_.edges.at(folder)) {
            if (done_.count(to)) continue;
            const auto on = std::find(path_.begin(), path_.end(), to);
            if (on != path_.end()) {
                Report(std::vector<std::string>(on, path_.end()));
                continue;
            }
            Visit(to);
        }
        path_.pop_back();
        done_.insert(folder);
    }

    void Report(const std::vector<std::string>& cycle) {
        ++cycles_;
        std::cerr << "folder cycle: ";
        for (const auto& f : cycle) std::cerr << f << " -> ";
        std::cerr << cycle.front() << "\n";
        for (std::size_t i = 0; i < cycle.size(); ++i) {
            const std::string& to = cycle[(i + 1) % cycle.size()];
            std::cerr << "  " << cycle[i] << " -> " << to << ": " << g_.edges.at(cycle[i]).at(to)
                      << "\n";
        }
    }

    const Graph& g_;
    std::vector<std::string> path_;
    std::set<std::string> done_;
    int cycles_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::cerr << "usage: folder_cycles ROOT PREFIX [--part-of-parent FOLDER]...\n";
        return 2;
    }
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) != "--part-of-parent") {
            std::cerr << "folder_cycles: unknown option " << argv[i] << "\n";
            return 2;
        }
        partOfParent.push_back(argv[i + 1]);
    }
    const fs::path root = argv[1];
    const std::string prefix = argv[2];
    if (!fs::is_directory(root / prefix)) {
        std::cerr << "folder_cycles: no folder " << (root / prefix).string() << "\n";
        return 2;
    }
    const Graph g = Read(root, prefix);
    const int cycles = CycleFinder(g).Run();
    if (cycles > 0) {
        std::cerr << cycles << " folder cycle(s) under " << prefix << "/\n";
        return 1;
    }
    std::size_t edges = 0;
    for (const auto& [_, to] : g.edges) edges += to.size();
    std::cout << "folder_cycles: " << g.edges.size() << " folders under " << prefix << "/, "
              << edges << " edges, no cycle\n";
    return 0;
}
