// Program fleet hands-free: the core's watch loop runs in a thread of its own and hands its
// news over through a queue; the screen loop waits on input with a short timeout and shows
// the news between waits. The probes and the jobs wait on the port for hundreds of
// milliseconds at a time, which the screen loop must never do: Esc and Done stay at hand.
#include <deque>
#include <mutex>
#include <thread>

#include "jobs/watch.hpp"
#include "platform/serial_port.hpp"
#include "records/records.hpp"
#include "screens_state/state.hpp"
#include "transfer_screens/box_lines.hpp"
#include "transfer_screens/fleet_run.hpp"
#include "transfer_screens/program_fleet.hpp"
#include "transfer_screens/read_protection.hpp"
#include "transfer_screens/screen_front.hpp"
#include "transfer_screens/screen_link.hpp"
#include "ui/toolkit.hpp"

namespace transfer_screens {

jobs::ProbeTiming& hands_free_timing() {
    static jobs::ProbeTiming timing;
    return timing;
}

namespace {

using jobs::CableState;

// The longest the screen goes without looking at the run's news.
constexpr int input_wait_ms = 100;
// What the box's watch ends it with when the screen is to show something else.
constexpr int leave_box = 100;

// What the run's thread hands the screen: a cable's event, a radio's result, or the end.
struct News {
    enum class Kind { cable, radio, ended } kind = Kind::cable;
    jobs::CableEvent event;
    jobs::Result result;
    jobs::WatchSummary summary;
};

// The run's front. Its calls come from the cable's thread: they queue, or answer as the
// dealer answered once before the run; none touches the screen.
class QueuedFront : public jobs::WatchFront {
public:
    explicit QueuedFront(radio_link::ProtectionChoice choice) : choice_(std::move(choice)) {}

    void cable(const jobs::CableEvent& e) override { push({News::Kind::cable, e, {}, {}}); }
    void radio_result(int, const std::string&, const jobs::Result& r) override {
        push({News::Kind::radio, {}, r, {}});
    }
    radio_link::ProtectionChoice protection(const std::string&) override { return choice_; }
    // Nobody to ask: a protected radio is cleared by the password this run gives, or not.
    radio_link::Clearance clearance(const radio_link::ProtectionArea& area) override {
        if (choice_.action == radio_link::ProtectionChoice::Action::set &&
            radio_link::password_matches(choice_.password, area))
            return radio_link::Clearance::cleared;
        return radio_link::Clearance::cancelled;
    }
    // The log's words as Program on the screens writes them.
    std::string reason(const jobs::Result& r) override { return ScreenFront().reason(r); }

    void ended(const jobs::WatchSummary& s) { push({News::Kind::ended, {}, {}, s}); }
    std::deque<News> take() {
        std::lock_guard lock(mutex_);
        std::deque<News> out;
        out.swap(news_);
        return out;
    }

private:
    void push(News n) {
        std::lock_guard lock(mutex_);
        news_.push_back(std::move(n));
    }
    const radio_link::ProtectionChoice choice_;
    std::mutex mutex_;
    std::deque<News> news_;
};

bool on_the_radio(CableState s) {
    return s == CableState::radio_found || s == CableState::backup || s == CableState::programming ||
           s == CableState::verify;
}

class HandsFree {
public:
    HandsFree(FleetRun& run, QueuedFront& front, jobs::WatchStop& stop) : run_(run), front_(front), stop_(stop) {}

    // Until the run's thread has ended; what ended it is then in the members.
    void follow() {
        for (;;) {
            drain();
            if (ended_) break;
            if (on_the_radio(state_)) {
                show_status();
                if (ui::read_key_within(input_wait_ms) == ui::key::esc) {
                    interrupted_ = true;
                    stop_.interrupt();
                }
                continue;
            }
            close_status();
            // Done was chosen: only the run's end is waited for.
            if (user_ended_) {
                ui::read_key_within(input_wait_ms);
                continue;
            }
            ask();
        }
        close_status();
    }

    // The box after the run, when it ended by itself or by Esc on a radio.
    void tell_end() {
        if (!summary_.error.empty()) {
            ui::beep();
            tell(summary_.error, text::rows_not_taken_box);
            return;
        }
        std::vector<std::string> head, tail;
        if (stopped_) {
            head.push_back(std::string(text::fleet_stopped_head) + std::to_string(failures_.size()) +
                           std::string(text::fleet_stopped_tail) + run_.port + ":");
            head.insert(head.end(), failures_.begin(), failures_.end());
            ui::beep();
        } else if (interrupted_) {
            head = lines_;
        } else if (!user_ended_ && !finished_why_.empty() && finished_why_ != "stopped") {
            head = lines_;
            tail.push_back(finished_why_);
        } else {
            return;
        }
        const std::vector<std::string> lines = fleet_box_text(head, tail);
        const int n = static_cast<int>(lines.size());
        ui::message_box(ui::print_centred, joined_lines(lines), text::fleet_box_row1, text::fleet_box_col1,
                        text::fleet_box_row1 + n + 2, text::fleet_box_col2, text::button_done);
    }

private:
    // Takes the run's news; true when there was any.
    bool drain() {
        std::deque<News> news = front_.take();
        for (News& n : news) {
            switch (n.kind) {
            case News::Kind::ended:
                ended_ = true;
                summary_ = n.summary;
                break;
            case News::Kind::radio:
                lines_ = radio_lines(run_, n.result);
                if (!n.result.records_error.empty())
                    lines_.push_back(std::string(text::records_failed_head.substr(0, text::records_failed_head.find('|'))) +
                                     ": " + n.result.records_error);
                break;
            case News::Kind::cable: on_event(n.event); break;
            }
        }
        return !news.empty();
    }

    void on_event(const jobs::CableEvent& e) {
        state_ = e.state;
        percent_ = e.percent;
        serial_ = e.serial;
        identity_ = e.identity ? fleet::describe(*e.identity) : std::string();
        switch (e.state) {
        case CableState::done:
        case CableState::failed:
        case CableState::refused:
            // The radios that failed in a row, by the first line of their boxes.
            if (e.failures_in_row == 0) failures_.clear();
            else if (e.failures_in_row > static_cast<int>(failures_.size()) && !lines_.empty())
                failures_.push_back(lines_.front());
            break;
        case CableState::stopped: stopped_ = true; break;
        case CableState::finished: finished_why_ = e.reason; break;
        default: break;
        }
    }

    // What the box says of the cable now.
    std::string cable_line() const {
        switch (state_) {
        case CableState::done:
        case CableState::done_already:
        case CableState::failed:
        case CableState::refused: return std::string(text::fleet_take_off);
        case CableState::no_echo: return std::string(text::fleet_no_echo) + run_.port + std::string(text::fleet_cable_question);
        case CableState::cable_lost:
            return std::string(text::cannot_open_head) + run_.port + std::string(text::fleet_cable_question);
        default: return std::string(text::fleet_waiting) + run_.port;
        }
    }

    ui::LiveBox box() const {
        std::vector<std::string> tail{cable_line()};
        if (const std::string next = next_values(run_); !next.empty())
            tail.push_back(std::string(text::fleet_next_values) + next);
        const std::vector<std::string> lines = fleet_box_text(lines_, tail);
        const int n = static_cast<int>(lines.size());
        return {ui::print_centred, joined_lines(lines), text::fleet_box_row1, text::fleet_box_col1,
                text::fleet_box_row1 + n + 2, text::fleet_box_col2};
    }

    // The box between radios, until the run has news that changes it, Done, Esc or Help.
    void ask() {
        ui::LiveBox b = box();
        const std::vector<std::string> labels{std::string(text::button_done), std::string(text::button_help)};
        const int chosen = ui::live_message_box(b, labels, input_wait_ms, [&](ui::LiveBox& live) {
            if (!drain()) return 0;
            if (ended_ || on_the_radio(state_)) return leave_box;
            live = box();
            return ui::live_box_redraw;
        });
        if (chosen == leave_box) return;
        if (chosen == 2) {
            const auto& h = text::fleet_hands_free_help_box;
            ui::message_box(ui::print_newline, text::fleet_hands_free_help, h.row1, h.col1, h.row2, h.col2,
                            text::button_ok);
            return;
        }
        // Done or Esc: no new radio; one being taken up is finished.
        user_ended_ = true;
        stop_.finish();
    }

    void show_status() {
        std::string line = serial_;
        if (!identity_.empty()) line += (line.empty() ? "" : ", ") + identity_;
        if (!line.empty()) line += ": ";
        line += std::string(jobs::word(state_));
        if (percent_ >= 0) line += " " + std::to_string(percent_) + "%";
        if (status_open_ && line == status_line_) return;
        ui::show_status_window(text::program_status_width, text::program_status_title, line, text::status_escape);
        status_open_ = true;
        status_line_ = line;
    }
    void close_status() {
        if (!status_open_) return;
        ui::close_status_window();
        status_open_ = false;
    }

    FleetRun& run_;
    QueuedFront& front_;
    jobs::WatchStop& stop_;

    CableState state_ = CableState::waiting;
    int percent_ = -1;
    std::string serial_, identity_;
    std::vector<std::string> lines_;     // the box of the last radio
    std::vector<std::string> failures_;  // the failed radios in a row
    bool status_open_ = false;
    std::string status_line_;

    bool ended_ = false, stopped_ = false, user_ended_ = false, interrupted_ = false;
    std::string finished_why_;
    jobs::WatchSummary summary_;
};

}  // namespace

void hands_free_fleet(FleetRun& run) {
    // Asked once for the whole run, before any radio: each radio then goes on by itself.
    if (prompt_monitor_button() != 1) return;
    const radio_link::ProtectionChoice protection = ask_password_inquiry();

    const auto& st = screens_state::state();
    close_radio_link();  // the run opens the port itself
    jobs::WatchRun watch;
    watch.cables = {{platform::com_path(st.com_port), run.port}};
    watch.data = &st.data;
    watch.base = &run.base;
    watch.data_file = st.data_file_in_use;
    watch.records = records::records_dir(st.records_dir);
    watch.identities = &run.identities;
    watch.backup = st.backup_before_program;
    watch.verify = st.verify_after_program;
    watch.max_failures = text::fleet_max_failures;
    watch.timing = hands_free_timing();

    QueuedFront front(protection);
    jobs::WatchStop stop;
    HandsFree screen(run, front, stop);
    std::thread worker([&] { front.ended(jobs::watch(watch, front, stop)); });
    try {
        screen.follow();
    } catch (...) {
        // The run must not outlive its screen (a test's script that ran out, say).
        stop.interrupt();
        worker.join();
        throw;
    }
    worker.join();
    screen.tell_end();
}

}  // namespace transfer_screens
