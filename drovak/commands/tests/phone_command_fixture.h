#pragma once
// What the tests of the phone commands share: the phone of the phone tests,
// the command context over it, and list rows without a window.
#include "command_context.h"
#include "list_rows.h"

#include "phone_test_fixture.h"

// Rows of a list without a window: a caption and a selection each.
class FakeRows : public ListRows {
public:
    struct Row {
        std::string caption;
        bool selected;
    };

    int SelectedCount() const override
    {
        return int(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.selected; }));
    }
    long NextSelected(long after) const override
    {
        for (long i = after + 1; i < long(rows.size()); ++i)
            if (rows[size_t(i)].selected)
                return i;
        return -1;
    }
    std::string Caption(long row) const override { return rows[size_t(row)].caption; }

    // One selected row per caption.
    void Select(const std::vector<std::string>& captions)
    {
        rows.clear();
        for (const std::string& caption : captions)
            rows.push_back({caption, true});
    }

    std::vector<Row> rows;
};

class PhoneCommandTest : public PhoneTest {
protected:
    CommandContext Context()
    {
        return CommandContext{*api,
                              nullptr,
                              nullptr,
                              [this](int connected) { refreshes.push_back(connected); },
                              [this] {
                                  ++freeSpaceUpdates;
                                  return freeSpace;
                              },
                              [this] { ++skinRowsShown; },
                              [this] { ++pictureRowsShown; },
                              // The script choice and the viewer: each
                              // test that needs one hands its own.
                              nullptr,
                              nullptr,
                              nullptr};
    }

    FakeRows rows;
    std::vector<int> refreshes;
    int freeSpaceUpdates = 0;
    int freeSpace = 0;
    int skinRowsShown = 0;
    int pictureRowsShown = 0;
};
