// SPDX-License-Identifier: GPL-3.0-or-later
// Times printing into a PDF with velmor-cli, as a user would run it.
//
// bench_print: the laid-out diagram of the view benchmark (20,000 strata) is saved once, then
// printed on A3, A4 and A6 paper (few large pages to many small ones). Memory that grows less than
// the PDF between papers shows that pages are not kept once written.
// bench_print chains [N ...]: single chains of N strata (20,000, 100,000 and 1,000,000 unless
// given) printed on A4; the time per page shows whether a job's cost follows its pages or grows
// with the diagram on every page.
// For each run: pages, wall and CPU time, the process's peak memory and the size of the PDF.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"

namespace fs = std::filesystem;

namespace {
bool Save(CHarrisMatrixDoc& doc, const fs::path& diagram)
{
    std::printf("diagram: %zu nodes, %zu relations, %d levels, %d positions\n", doc.m_nodeList.GetCount(),
                doc.m_relationList.GetCount(), doc.m_nLevels, doc.m_nPositions);
    if (doc.OnSaveDocument(diagram))
        return true;
    std::fprintf(stderr, "cannot write %s\n", diagram.c_str());
    return false;
}

// Runs `velmor-cli print` and prints one line of the table; `name` heads the line.
void PrintRow(const std::string& name, const fs::path& diagram, const fs::path& pdf, const char* paper)
{
    const fs::path log = pdf.parent_path() / "out.txt";
    const auto t0 = std::chrono::steady_clock::now();
    // Nothing buffered may be written twice by the child.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!std::freopen(log.c_str(), "w", stdout))
            _exit(127);
        ::execl(VELMOR_CLI, VELMOR_CLI, "print", diagram.c_str(), pdf.c_str(), "--paper", paper, nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("%-9s failed\n", name.c_str());
        return;
    }
    unsigned pages = 0;
    if (FILE* f = std::fopen(log.c_str(), "r")) {
        if (std::fscanf(f, "%u", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    const double cpu =
        usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%-9s %8u %10.2f %9.2f %12.2f %14.1f %10.1f\n", name.c_str(), pages, seconds, cpu,
                pages ? 1000.0 * seconds / pages : 0.0, usage.ru_maxrss / 1024.0, fs::file_size(pdf) / 1048576.0);
    fs::remove(pdf);
}

void Header(const char* first)
{
    std::printf("%-9s %8s %10s %9s %12s %14s %10s\n", first, "pages", "time (s)", "CPU (s)", "ms per page",
                "peak RSS (MB)", "PDF (MB)");
}
}  // namespace

int main(int argc, char** argv)
{
    const fs::path dir = fs::temp_directory_path() / ("velmor_bench_print_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path diagram = dir / "matrix.hm";
    if (argc > 1 && std::strcmp(argv[1], "chains") == 0) {
        std::vector<int32_t> sizes;
        for (int i = 2; i < argc; ++i)
            sizes.push_back(std::atoi(argv[i]));
        if (sizes.empty())
            sizes = {20000, 100000, 1000000};
        for (int32_t n : sizes) {
            {
                CHarrisMatrixDoc doc;
                BuildLaidOutChain(doc, n);
                if (!Save(doc, diagram))
                    return 1;
            }
            Header("strata");
            PrintRow(std::to_string(n), diagram, dir / "chain.pdf", "A4");
        }
    } else {
        {
            CHarrisMatrixDoc doc;
            BuildLaidOutDiagram(doc);
            if (!Save(doc, diagram))
                return 1;
        }
        Header("paper");
        for (const char* paper : {"A3", "A4", "A6"})
            PrintRow(paper, diagram, dir / (std::string(paper) + ".pdf"), paper);
    }
    fs::remove_all(dir);
    return 0;
}
