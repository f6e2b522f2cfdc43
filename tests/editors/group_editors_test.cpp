// The group editors reached from the system editors: Group Information opens the editor of
// the system's kind, its OK writes the group, and the system editor's Cancel undoes it.
#include "editors/group_editors.hpp"

#include "editors/group_conventional_editor.hpp"
#include "editors/group_ltr_editor.hpp"
#include "editors/group_motorola_editor.hpp"

#include <functional>

#include "editor_fixture.hpp"
#include "editors/system_editors.hpp"

namespace editors_test {
namespace {

// One row drives three tests: each pass opens the group editor with Home, and two of them then
// feed edit. Those keys must satisfy both the field checks and the completeness checks, because
// the tests go on to press OK.
struct KindCase {
    data::SystemKind kind;
    const char* caption;                    // a caption only this group editor has
    std::function<void(ui::ScriptedBackend&)> edit;  // keys that make a group OK accepts
    std::function<bool(const data::GroupRecord&)> written;
};

class GroupFromSystemEditor : public EditorTest {
protected:
    // Gives the loop pass a backend of its own, so unread keys and counted beeps of the previous
    // kind do not reach the next one. Call it before queuing keys, which go to whatever be points
    // at.
    void restart() { be = &ui::start_scripted(); }
    // Clears the shared data before setting up system 1, so changes to the system or group records
    // must follow this call. Conventional gets no channel here; system OK is still expected to
    // store it without a beep.
    void prepare(data::SystemKind kind) {
        screens_state::reset_state();
        screens_state::initialise_data();
        sys(1).system_type = kind;
        if (kind == data::motorola) sys(1).channel_code[1] = 5;
        if (kind == data::ltr) {
            sys(1).channel_code[1] = 7;
            sys(1).channel_flags[1] = data::channel_programmed;
        }
    }
    static std::vector<KindCase> cases() {
        return {
            {data::conventional, "Squelch Tail Elimination",
             [](ui::ScriptedBackend& be) { be.feed_keys("12"); },
             [](const data::GroupRecord& g) { return g.fcc_channel() == 12; }},
            {data::motorola, "[3-digit-Hex] :",
             [](ui::ScriptedBackend& be) {
                 // With no size code stored, leaving the fleet field chooses one from the first
                 // digit: 7 gives D, code 4. The second Down then skips the size code field. 1FF
                 // is D's highest unit, and its subfleet runs to F.
                 be.feed_keys("700");
                 be.feed_key(k::down);
                 be.feed_key(k::down);
                 be.feed_keys("1FF");
                 be.feed_key(k::down);
                 be.feed_keys("E");
             },
             [](const data::GroupRecord& g) {
                 // Size code 4 was never typed; finding it here shows that the editor's own choice
                 // on leaving the fleet field is stored with the rest.
                 return g.fleet_number.str() == "700" && g.size_code == 4 && g.unit_number.str() == "1FF" &&
                        g.subfleet.str() == "E";
             }},
            {data::ltr, "Start Block Decode ID",
             [](ui::ScriptedBackend& be) {
                 be.feed_key('+');  // home channel 1, a programmed repeater
                 be.feed_key(k::down);
                 be.feed_key(k::down);
                 be.feed_keys("5");
             },
             [](const data::GroupRecord& g) { return g.home_channel() == 1 && g.rx1_id() == 5; }},
        };
    }
};

TEST_F(GroupFromSystemEditor, HomeOpensTheGroupEditorOfTheSystemsKind) {
    for (const KindCase& c : cases()) {
        restart();
        prepare(c.kind);
        keys({k::home});
        // run_open is used where the queued keys leave a window up, so the screen can be examined.
        // Tests whose keys close the editor call it directly.
        run_open([&] { editors::edit_systems(); });
        EXPECT_TRUE(on_screen(" Group Information For System 1 ")) << c.kind << "\n" << screen_text();
        EXPECT_TRUE(on_screen(c.caption)) << c.kind;
    }
}

TEST_F(GroupFromSystemEditor, GroupOkWritesAndSystemOkKeepsIt) {
    for (const KindCase& c : cases()) {
        restart();
        prepare(c.kind);
        keys({k::home});
        c.edit(*be);
        // The two Tab and Enter pairs are read by different editors: the first closes the group
        // editor, which hands control back to the system editor for the second. Extra or missing
        // keys in edit would shift both.
        keys({k::tab, k::enter});  // group OK
        keys({k::tab, k::enter});  // system OK
        editors::edit_systems();
        EXPECT_TRUE(c.written(group(1))) << c.kind;
        EXPECT_EQ(st().data.common.system_count, 1) << c.kind;
        EXPECT_EQ(be->beep_count(), 0) << c.kind;
    }
}

TEST_F(GroupFromSystemEditor, SystemCancelUndoesWhatTheGroupEditorWrote) {
    for (const KindCase& c : cases()) {
        restart();
        prepare(c.kind);
        // A copy taken before the editor runs. The same edit keys pass group OK in the test above,
        // so the record has been changed by the time Esc reaches the system editor.
        const data::GroupRecord before = group(1);
        keys({k::home});
        c.edit(*be);
        keys({k::tab, k::enter});  // group OK
        keys({k::esc});            // system Cancel
        editors::edit_systems();
        EXPECT_EQ(group(1), before) << c.kind;
    }
}

TEST_F(GroupFromSystemEditor, LtrStoreChecksSeeTheGroupTheEditorWrote) {
    // Repeater 1 is a network repeater: the system is stored only once the group editor
    // has made the group a network group, with its home channel on repeater 1.
    struct Case {
        bool network;    // Space on Group Type
        int home_steps;  // "+" on Home Channel from NONE
        const char* message;  // nullptr: stored
    };
    const Case cases[] = {
        {false, 1, "Group type must be Network"},
        {true, 0, "Home Channel of LTR group must be"},
        {true, 2, "a programmed Repeater Channel"},
        {true, 1, nullptr},
    };
    for (const Case& c : cases) {
        restart();
        prepare(data::ltr);
        // Replaces the flags set by prepare(), so the programmed bit has to be repeated beside the
        // network bit. The first refusal depends on the network bit, the third on no repeater but
        // 1 being programmed.
        sys(1).channel_flags[1] = data::channel_programmed | data::channel_network;
        keys({k::home});
        for (int i = 0; i < c.home_steps; ++i) keys({'+'});
        keys({k::down, k::down});
        type("5");
        for (int i = 0; i < 5; ++i) keys({k::down});  // RX 1 ID to Group Type
        if (c.network) keys({k::space});
        keys({k::tab, k::enter});  // group OK
        keys({k::tab, k::enter});  // system OK
        if (c.message) {
            run_open([&] { editors::edit_systems(); });
            EXPECT_TRUE(on_screen(c.message)) << c.message << "\n" << screen_text();
            EXPECT_EQ(st().data.common.system_count, 0);
        } else {
            editors::edit_systems();
            EXPECT_EQ(st().data.common.system_count, 1);
            EXPECT_EQ(be->beep_count(), 0);
        }
        // Checked for refused systems as well: group OK has already written the record when system
        // OK runs its checks, so the network type stays 1 although system_count is 0.
        EXPECT_EQ(group(1).group_type(), c.network ? 1 : 0) << "the group editor wrote it";
    }
}

TEST_F(GroupFromSystemEditor, TheGroupFieldOpensItWithRightAsWell) {
    // Conventional: Group Information is field 7.
    prepare(data::conventional);
    // Focus starts on field 1, so six Downs reach field 7. A field inserted before Group
    // Information changes this count.
    for (int i = 1; i < 7; ++i) keys({k::down});
    keys({k::right});
    run_open([&] { editors::edit_systems(); });
    EXPECT_TRUE(on_screen("FCC Channel Number")) << screen_text();
}

TEST_F(GroupFromSystemEditor, HelpShowsTheGroupEditorsPageAndTheEditorStays) {
    struct Help {
        data::SystemKind kind;
        int (*editor)();
        int page;
    };
    for (const Help h : {Help{data::conventional, [] { return editors::edit_conventional_group(0); }, 15},
                         Help{data::ltr, editors::edit_ltr_group, 16},
                         Help{data::motorola, [] { return editors::edit_motorola_group(0); }, 17}}) {
        // Two ways to the same page: F1 itself, and 0 as a marker for the button, which lies three
        // Tabs from the first field, after OK and Cancel.
        for (int key : {k::f1, 0}) {
            auto to_help = [&] {
                if (key == k::f1)
                    keys({k::f1});
                else
                    keys({k::tab, k::tab, k::tab, k::enter});  // the "F1: Help" button
            };
            // Must come before to_help(), which queues its keys on the current backend; keys fed
            // earlier would go to the old one.
            restart();
            prepare(h.kind);
            to_help();
            run_open(h.editor);
            EXPECT_TRUE(shows_help_page(h.page)) << h.kind << "\n" << screen_text();

            restart();
            prepare(h.kind);
            to_help();
            keys({k::enter});  // close the page
            const data::GroupRecord before = group(1);
            keys({k::esc});
            h.editor();
            // Had closing the help page also closed the editor, Esc would still be in the queue
            // and pending() would be 1.
            EXPECT_EQ(be->pending(), 0u) << "the editor stayed open until Esc";
            EXPECT_EQ(group(1), before);
        }
    }
}

}  // namespace
}  // namespace editors_test
