/*
 * Hands out identities and keeps account of them under one mutex. take() looks the serial up among
 * the radios written in this run, then draws a plan row or the lowest free count, or gives an
 * empty identity when there is neither plan nor counting. The caller programs the radio and passes
 * the same Handout to settle(), which records it under the serial or frees its row or count; until
 * then that row or count stays taken.
 */
#include "fleet/identities.hpp"

namespace fleet {

IdentitySource::IdentitySource(Plan plan, std::string plan_name)
    : binds_serials_(plan.binds_serials()), plan_name_(std::move(plan_name)) {
    // The plan is moved away here, so binds_serials_ has to be read from it earlier, in the
    // initialiser list.
    assigner_.emplace(std::move(plan));
}

IdentitySource::IdentitySource(const data::ProgrammingData& d, Counting counting)
    : data_(d), counting_(std::move(counting)) {}

bool IdentitySource::check_counting(int radios, std::string& error) const {
    if (!counting_.active()) return true;
    for (int k = 1; k <= radios; ++k) {
        Identity id;
        if (!counted_identity(*data_, counting_, k, id, error)) return false;
    }
    return true;
}

// The lowest number not held: with 1, 2 and 4 held it is 3, so a count given back goes out again
// before a higher one.
int IdentitySource::next_count() const {
    int k = 1;
    while (counts_held_.count(k)) ++k;
    return k;
}

std::optional<Handout> IdentitySource::take(std::string_view port, std::string_view serial, std::string& why) {
    std::lock_guard lock(mutex_);
    why.clear();
    if (!serial.empty()) {
        if (auto before = written_.find(std::string(serial)); before != written_.end()) {
            if (before->second.done) {
                why = std::string(serial) + " " + std::string(programmed_already);
                return std::nullopt;
            }
            Handout again = before->second.handout;
            again.again = true;
            return again;
        }
    }
    Handout h;
    if (assigner_) {
        const auto row = assigner_->take(port, serial, &why);
        if (!row) return std::nullopt;
        h.row = row->row;
        h.identity = row->identity;
    } else if (counting_.active()) {
        const int k = next_count();
        if (!counted_identity(*data_, counting_, k, h.identity, why)) return std::nullopt;
        h.count = k;
        // Held only once the identity proved fit, so a refused count stays free.
        counts_held_.insert(k);
    }
    return h;
}

std::optional<Handout> IdentitySource::kept_for(std::string_view serial) const {
    std::lock_guard lock(mutex_);
    const auto before = written_.find(std::string(serial));
    if (serial.empty() || before == written_.end()) return std::nullopt;
    Handout again = before->second.handout;
    again.again = true;
    return again;
}

void IdentitySource::settle(const Handout& h, std::string_view serial, bool written, bool done) {
    std::lock_guard lock(mutex_);
    // A radio that came back is recorded even when nothing was written this time, as it was
    // written before. Its done flag takes the new outcome: a finished radio fetched through
    // kept_for() whose new attempt fails is open to take() again.
    if ((written || h.again) && !serial.empty()) {
        Written& w = written_[std::string(serial)];
        w.handout = h;
        w.handout.again = false;
        w.done = done;
    }
    // A written radio without a serial leaves no record, but its row or count still stays used.
    if (written || h.again) return;
    if (h.row) assigner_->give_back(*h.row);
    if (h.count) counts_held_.erase(*h.count);
}

bool IdentitySource::used_up(std::string_view port, std::string& why) const {
    std::lock_guard lock(mutex_);
    if (assigner_) {
        if (assigner_->open_for(port)) return false;
        why = std::string(assigner_->left() == 0 ? plan_used_up : plan_left_for_other_ports);
        return true;
    }
    Identity id;
    // The same test take() would make for the next radio. Without a plan or counting the answer is
    // false, as the loaded data never run out.
    return counting_.active() && !counted_identity(*data_, counting_, next_count(), id, why);
}

std::string IdentitySource::preview(std::string_view port) const {
    std::lock_guard lock(mutex_);
    if (assigner_) {
        // Asked with no serial, so a row bound to one cannot match here and the general words
        // stand in for it.
        if (const auto row = assigner_->peek(port, "")) return describe(row->identity);
        return std::string(row_of_its_serial);
    }
    Identity id;
    std::string why;
    if (counting_.active() && !counted_identity(*data_, counting_, next_count(), id, why)) return why;
    return describe(id);
}

std::vector<int> IdentitySource::rows_left() const {
    // Needs no lock of this class: assigner_ is set in the constructor alone, and the Assigner
    // locks for itself.
    return assigner_ ? assigner_->rows_left() : std::vector<int>{};
}

std::string IdentitySource::rows_not_taken() const {
    if (!assigner_) return {};
    return fleet::rows_not_taken(plan_name_, assigner_->rows_left());
}

std::string IdentitySource::no_row_left() const { return "no row of " + plan_name_ + " is left for this radio"; }

}  // namespace fleet
