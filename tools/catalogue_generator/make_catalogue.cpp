// Writes a generated catalogue to a file: make_catalogue RECORDS SEED FILE [STRAY_CR_EVERY].
// The same arguments always give the same bytes.
#include <cstdio>
#include <cstdlib>

#include "tools/catalogue_generator/catalogue_generator.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: make_catalogue RECORDS SEED FILE [STRAY_CR_EVERY]\n");
        return 2;
    }
    catalogue_generator::options opt;
    opt.records = std::strtol(argv[1], nullptr, 10);
    opt.seed = std::strtoull(argv[2], nullptr, 10);
    if (argc == 5) opt.stray_cr_every = static_cast<int>(std::strtol(argv[4], nullptr, 10));
    std::FILE* file = std::fopen(argv[3], "wb");
    if (file == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    const long long written = catalogue_generator::write_catalogue(opt, file);
    if (std::fclose(file) != 0 || written < 0) {
        std::fprintf(stderr, "make_catalogue: writing %s failed\n", argv[3]);
        return 1;
    }
    std::printf("%s: %ld records, %lld bytes\n", argv[3], opt.records + 1, written);
    return 0;
}
