#include "cli/program_inputs.hpp"

#include <cstdlib>

#include "check/data_check.hpp"
#include "check/protection_rules.hpp"
#include "cli/arguments.hpp"
#include "fleet/plan.hpp"
#include "fleet/plan_file.hpp"
#include "platform/whole_file.hpp"

namespace cli {

namespace {

// The text of a plan file ("-": standard input); false with the message told.
// Nothing else reads standard input: the arguments' check saw to that.
bool read_plan_text(const Context& c, const std::string& path, std::string& text) {
    std::string error;
    if (fleet::read_plan_file(path, text, error, platform::Front::command_line)) return true;
    c.message(error);
    return false;
}

}  // namespace

bool reading_password(const Context& c, std::optional<std::string>& out) {
    const Options& o = c.options;
    std::string secret, error;
    if (o.password) {
        out = o.password;
        return true;
    }
    if (o.password_file) {
        if (!read_secret_file(*o.password_file, secret, error)) {
            c.message("--password-file: " + error);
            return false;
        }
    } else if (const char* env = std::getenv(std::string(password_variable).c_str()); env && *env) {
        secret = env;
    } else {
        return true;
    }
    if (std::string why = check::password_problem(secret); !why.empty()) {
        c.message(std::string(o.password_file ? *o.password_file : std::string(password_variable)) + ": " + why);
        return false;
    }
    out = secret;
    return true;
}

bool protection_choice(const Context& c, radio_link::ProtectionChoice& choice) {
    const Options& o = c.options;
    choice = {};  // clear: what the screens' "NO" to the inquiry does
    std::string secret, error;
    if (o.protect) {
        secret = *o.protect;
    } else if (o.protect_file) {
        if (!read_secret_file(*o.protect_file, secret, error)) {
            c.message("--protect-file: " + error);
            return false;
        }
        if (std::string why = check::password_problem(secret); !why.empty()) {
            c.message(*o.protect_file + ": " + why);
            return false;
        }
    } else {
        return true;
    }
    choice.action = radio_link::ProtectionChoice::Action::set;
    choice.password = secret;
    choice.message = o.message.value_or("");
    return true;
}

std::unique_ptr<fleet::IdentitySource> identity_source(const Context& c, const data::ProgrammingData& d,
                                                       std::size_t radios) {
    const Options& o = c.options;
    if (o.plan) {
        const std::string name = *o.plan == "-" ? std::string("standard input") : *o.plan;
        std::string text, error;
        if (!read_plan_text(c, *o.plan, text)) return nullptr;
        fleet::Plan plan;
        if (!fleet::parse_plan(text, name, d, plan, error)) {
            c.message(error);
            return nullptr;
        }
        return std::make_unique<fleet::IdentitySource>(std::move(plan), name);
    }
    fleet::Counting counting;
    if (o.unit_start) counting.unit_start = fleet::parse_unit_start(*o.unit_start);
    counting.ani_start = o.ani_start;
    auto source = std::make_unique<fleet::IdentitySource>(d, counting);
    if (std::string error; !source->check_counting(static_cast<int>(radios), error)) {
        c.message(error);
        return nullptr;
    }
    return source;
}

void tell_rows_left(const Context& c, const fleet::IdentitySource& source) {
    const std::string told = source.rows_not_taken();
    if (!told.empty() && !c.options.json) c.result(told);
}


std::string program_inputs(const Context& c, std::size_t radios, const std::function<bool()>& distinct,
                           ProgramInputs& in, int& status) {
    const std::string& file = c.options.files[0];
    std::string error;
    status = exit_status::usage;
    if (!load_data_file(file, in.data, error)) {
        c.message(error);
        return error;
    }
    if (const check::Finding f = check::find_data_fault(in.data); f.fault != check::Fault::none) {
        const std::string why = file + ": " + check::fault_line(f);
        c.message(why);
        status = exit_status::check_refused;
        return why;
    }
    if (!reading_password(c, in.password) || !protection_choice(c, in.choice))
        return "the passwords given cannot be used";
    // The message names the row, the column and the editor's rule.
    in.identities = identity_source(c, in.data, radios);
    if (!in.identities) return "the identities cannot be used";
    if (!distinct()) return "a device given twice";
    return {};
}

}  // namespace cli
