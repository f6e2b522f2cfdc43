#pragma once
// What the program's command lines share around CLI11 (the screens' options, the
// subcommands, the emulated radio): parsing into a one-line error, the option list of a
// help text made from the declarations, and the checks every value option takes.
// Header-only, so that the emulated radio needs no more than the header.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace command_line {

// Every option an app declares, its option groups' included, in declaration order within
// each (the app's own first). The help flag is left out.
inline std::vector<const CLI::Option*> declared(const CLI::App& app) {
    std::vector<const CLI::Option*> out;
    const CLI::Option* help = app.get_help_ptr();
    for (const CLI::Option* o : app.get_options())
        if (o != help && !o->get_positional()) out.push_back(o);
    for (const CLI::App* group : const_cast<CLI::App&>(app).get_subcommands([](CLI::App* a) { return a->get_name().empty(); }))
        for (const CLI::Option* o : declared(*group)) out.push_back(o);
    return out;
}

// Each option's names, "-o" and "--output", as the tests compare them with the documents.
inline std::vector<std::vector<std::string>> all_names(const std::vector<const CLI::Option*>& options) {
    std::vector<std::vector<std::string>> out;
    for (const CLI::Option* o : options) {
        std::vector<std::string> names;
        for (const std::string& s : o->get_snames()) names.push_back("-" + s);
        for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
        out.push_back(names);
    }
    return out;
}

// "-o, --output" as a help text lists the names.
inline std::string names(const CLI::Option& o) {
    const auto all = all_names({&o});
    std::string out;
    for (const std::string& name : all[0]) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// The names and the value: "--port DEV".
inline std::string usage(const CLI::Option& o) {
    const std::string value = o.get_type_name();
    return value.empty() ? names(o) : names(o) + " " + value;
}

// Text broken into lines of at most width columns, each after indent blanks but the first.
inline std::string wrap(std::string_view text, std::size_t first_column, std::size_t indent, std::size_t width = 80) {
    std::string out;
    std::size_t column = first_column;
    bool line_start = true;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        const std::string_view word = text.substr(i, end - i);
        i = end + 1;
        if (word.empty()) continue;
        if (!line_start && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
            line_start = true;
        }
        if (!line_start) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        line_start = false;
    }
    return out;
}

// One line per option (wrapped at 80 columns): its names and value, then what it does,
// and which options it cannot go with. suffix adds to one option's description.
inline std::string option_lines(const std::vector<const CLI::Option*>& options,
                                const std::function<std::string(const CLI::Option&)>& suffix = {}) {
    constexpr std::size_t column = 24;
    std::string out;
    for (const CLI::Option* o : options) {
        std::string head = "  " + usage(*o);
        std::string text = o->get_description();
        std::string excluded;
        for (const CLI::Option* x : o->get_excludes()) excluded += (excluded.empty() ? "" : ", ") + x->get_name();
        if (!excluded.empty()) text += " (not with " + excluded + ")";
        if (suffix) text += suffix(*o);
        if (head.size() + 2 > column) {
            out += head + "\n" + std::string(column, ' ');
        } else {
            out += head + std::string(column - head.size(), ' ');
        }
        out += wrap(text, column, column) + "\n";
    }
    return out;
}

// A value option refuses an empty value, as a missing one.
inline const CLI::Validator& not_empty() {
    static const CLI::Validator v([](std::string& s) { return s.empty() ? std::string("needs a value") : std::string(); },
                                  "", "not empty");
    return v;
}

// CLI11's message on one line, the option it names as the user typed it.
inline std::string error_line(const CLI::Error& e) {
    std::string text = e.what();
    for (std::size_t at; (at = text.find("[Option Group: ")) != std::string::npos;) {
        const std::size_t end = text.find(']', at);
        text = text.substr(0, at) + text.substr(at + 15, end - at - 15) + text.substr(end + 1);
    }
    // CLI11 names a flag without its dashes here.
    constexpr std::string_view override = " was given a disallowed flag override";
    if (text.ends_with(override)) text = "option --" + text.substr(0, text.size() - override.size()) + " takes no value";
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

struct Outcome {
    std::string error;  // one line; empty when understood
    bool help = false;  // -h or --help was given
    std::vector<std::string> extras;  // what no declaration took, in order (app.allow_extras())
};

// "/x" is a path, never an option, on Windows too (where CLI11 would take it for "-x"):
// the app and its option groups.
inline void no_windows_style(CLI::App& app) {
    app.allow_windows_style_options(false);
    for (CLI::App* group : app.get_subcommands([](CLI::App*) { return true; })) no_windows_style(*group);
}

// args without the program's name.
inline Outcome parse(CLI::App& app, std::vector<std::string> args) {
    Outcome out;
    no_windows_style(app);
    std::reverse(args.begin(), args.end());  // CLI11 takes them last first
    try {
        app.parse(args);
        // CLI11 keeps the "--" that ends the options among the extras when the files
        // after it are all optional; it is no extra.
        for (std::string& extra : app.remaining())
            if (extra != "--") out.extras.push_back(std::move(extra));
    } catch (const CLI::CallForHelp&) {
        out.help = true;
    } catch (const CLI::ParseError& e) {
        out.error = error_line(e);
    }
    return out;
}

// The option of extras[0], when it is one: "--title" of "--title=X".
inline std::string extra_option(const std::vector<std::string>& extras) {
    if (extras.empty() || extras[0].size() < 2 || extras[0][0] != '-') return {};
    return extras[0].substr(0, extras[0].find('='));
}

// --records DIR, as both the screens and the subcommands take it.
inline CLI::Option* declare_records(CLI::App& app, std::optional<std::string>& dir) {
    return app.add_option("--records", dir, "backups and programming-log.csv (default $XDG_DATA_HOME/kt730r or "
                                            "~/.local/share/kt730r)")
        ->type_name("DIR")
        ->check(not_empty());
}

}  // namespace command_line
