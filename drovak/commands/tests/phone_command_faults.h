#pragma once
// The picture, menu file and skin commands run once for every call they
// make to the phone, that call made to fail, to move half its bytes or to
// lose the phone.
#include "phone_file_transaction.h"

#include "phone_command_fixture.h"

#include <functional>
#include <map>

using Tree = std::map<std::string, std::string>;

// Once the phone is back and connected anew, every file
// holds what it held before or what the command made of it, whole; what the
// phone held and the command kept (a picture moved under a new name) is
// still there; a command that did not do all it meant to ends in red, and
// one that left the phone as it was offers no restart at close.
class PhoneWriteFaults : public PhoneCommandTest {
protected:
    static const std::string* Find(const Tree& tree, const std::string& path)
    {
        auto found = tree.find(path);
        return found == tree.end() ? nullptr : &found->second;
    }
    static bool Holds(const Tree& tree, const std::string& bytes)
    {
        return std::any_of(tree.begin(), tree.end(),
                           [&](const auto& entry) { return entry.first.back() != '/' && entry.second == bytes; });
    }
    static bool SameOrAbsent(const std::string* a, const std::string* b)
    {
        return a == b || (a && b && *a == *b);
    }
    // Every file as before or as after; the bytes a move kept somewhere.
    static void CheckTree(const Tree& before, const Tree& after, const Tree& now)
    {
        Tree paths = before;
        paths.insert(after.begin(), after.end());
        paths.insert(now.begin(), now.end());
        for (const auto& [path, unused] : paths) {
            const std::string* held = Find(now, path);
            EXPECT_TRUE(SameOrAbsent(held, Find(before, path)) || SameOrAbsent(held, Find(after, path)))
                << path << (held ? " holds " + std::to_string(held->size()) + " bytes" : " is gone");
        }
        for (const auto& [path, bytes] : before)
            if (path.back() != '/' && Holds(after, bytes)) {
                EXPECT_TRUE(Holds(now, bytes)) << "lost: what " << path << " held";
            }
    }

    // What a fault may leave, once the phone is put back.
    enum class Outcome {
        // Each file as before or as after.
        EachFile,
        // The whole phone, folders too, as before or as after.
        Whole
    };

    void CheckEveryFault(const Tree& before, const std::function<void()>& command, Outcome outcome = Outcome::EachFile)
    {
        phone.PutTree(before);
        ListPhone();
        command();
        const Tree after = phone.Tree();
        ASSERT_NE(after, before) << "the command changes the phone";
        for (const std::string& rule : phone.FaultRulesForEveryCall()) {
            SCOPED_TRACE(rule);
            phone.PutTree(before);
            phone.Connect();
            StartPhone("");
            ListPhone();
            StartPhone(rule.c_str());
            SkinsChanged = 0;
            command();
            const int changed = SkinsChanged;
            const RecordingLog::Line last = log.lines.back();
            phone.Connect();
            StartPhone("");
            EXPECT_TRUE(RecoverPhoneFiles(*api));
            const Tree now = phone.Tree();
            CheckTree(before, after, now);
            if (outcome == Outcome::Whole) {
                EXPECT_TRUE(now == before || now == after) << "a part of the change is left";
            }
            if (now != after) {
                EXPECT_EQ(last.colour, LogRed) << "the command ends with its failure, not " << last.text;
            }
            if (now == before) {
                EXPECT_EQ(changed, 0) << "no restart offered at close for a change put back";
            }
            EXPECT_FALSE(std::filesystem::exists(home + "drovak.journal"));
        }
    }

    Tree PhoneWith(const Tree& files) const
    {
        Tree tree{{"a/mobile/", ""}, {"a/mobile/picture/", ""}, {"a/mobile/skins/", ""}, {"a/mobile/system/", ""},
                  {"c/mobile/", ""}, {"c/mobile/picture/", ""}, {"c/mobile/skins/", ""}};
        tree.insert(files.begin(), files.end());
        return tree;
    }
};
