#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    std::printf("usage: velmor-cli COMMAND ...\n");
    return argc > 1 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
}
