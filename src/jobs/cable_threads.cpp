#include "jobs/cable_threads.hpp"

#include <thread>
#include <vector>

namespace jobs {

void on_each_cable(std::size_t cables, const std::function<void(std::size_t cable)>& job) {
    if (cables == 1) return job(0);
    std::vector<std::jthread> threads;
    threads.reserve(cables);
    for (std::size_t k = 0; k < cables; ++k) threads.emplace_back([&job, k] { job(k); });
}

}  // namespace jobs
