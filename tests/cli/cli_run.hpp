#pragma once
// Runs a subcommand in this process with stdout and stderr caught in memory.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.hpp"

namespace cli_test {

struct Run {
    int status = -1;
    std::string out, err;
};

inline Run run(const std::vector<std::string>& args) {
    char* out_buf = nullptr;
    char* err_buf = nullptr;
    std::size_t out_len = 0, err_len = 0;
    std::FILE* out = ::open_memstream(&out_buf, &out_len);
    std::FILE* err = ::open_memstream(&err_buf, &err_len);
    Run r;
    r.status = cli::run(args, cli::Io{out, err, false});
    std::fclose(out);
    std::fclose(err);
    r.out.assign(out_buf, out_len);
    r.err.assign(err_buf, err_len);
    std::free(out_buf);
    std::free(err_buf);
    return r;
}

}  // namespace cli_test
