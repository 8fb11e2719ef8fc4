// Times printing a laid-out diagram of 20,000 strata into a PDF with velmor-cli, as a user would
// run it: the synthetic matrix of the other benchmarks is laid out and saved once, then printed
// on A3, A4 and A6 paper (few large pages to many small ones). For each paper: pages, wall time,
// the process's peak memory and the size of the PDF. Memory that grows less than the PDF between
// papers shows that pages are not kept once written.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    const int strata = argc > 1 ? std::atoi(argv[1]) : 20000;
    const fs::path dir = fs::temp_directory_path() / ("velmor_bench_print_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path diagram = dir / "matrix.hm";
    {
        MatrixGeneratorOptions options;
        options.strata = strata;
        CHarrisMatrixDoc doc;
        BuildDocument(GenerateMatrix(options), doc);
        const auto t0 = std::chrono::steady_clock::now();
        doc.GenerateDrawing();
        std::printf("diagram: %d strata, %zu nodes, %d levels, %d positions (laid out in %.1f s)\n", strata,
                    doc.m_nodeList.GetCount(), doc.m_nLevels, doc.m_nPositions,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!doc.OnSaveDocument(diagram)) {
            std::fprintf(stderr, "cannot write %s\n", diagram.c_str());
            return 1;
        }
    }
    std::printf("%-6s %8s %10s %14s %12s\n", "paper", "pages", "time (s)", "peak RSS (MB)", "PDF (MB)");
    for (const char* paper : {"A3", "A4", "A6"}) {
        const fs::path pdf = dir / (std::string(paper) + ".pdf");
        const fs::path log = dir / "out.txt";
        const auto t0 = std::chrono::steady_clock::now();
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
            std::printf("%-6s failed\n", paper);
            continue;
        }
        unsigned pages = 0;
        if (FILE* f = std::fopen(log.c_str(), "r")) {
            if (std::fscanf(f, "%u", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        std::printf("%-6s %8u %10.2f %14.1f %12.1f\n", paper, pages, seconds, usage.ru_maxrss / 1024.0,
                    fs::file_size(pdf) / 1048576.0);
    }
    fs::remove_all(dir);
    return 0;
}
