#include "shell/app.hpp"

#include <cstdio>

namespace shell {
int run(int, char**) {
    std::fprintf(stderr, "kt730r: not built yet\n");
    return 2;
}
}  // namespace shell
