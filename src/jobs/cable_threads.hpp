#pragma once
// One job on each of several cables at once, a thread each, until every one has returned.
// Kept on its own so that the run of several links at once can take its place.
#include <cstddef>
#include <functional>

namespace jobs {

void on_each_cable(std::size_t cables, const std::function<void(std::size_t cable)>& job);

}  // namespace jobs
