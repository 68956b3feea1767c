#pragma once
#include <string>
#include <vector>

// Replaces a set of files as one: every new file is first written whole to a
// temporary file in its own folder, and only when all are written do they
// take the places of the old ones. A write that fails, or a commit that
// fails half-way, leaves every old file as it was. Leftovers of a
// transaction that was not committed go with the object.
class FileTransaction {
public:
    FileTransaction() = default;
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;
    ~FileTransaction();

    // The new contents of path. False, with Error() saying what failed,
    // when the temporary file cannot be written whole.
    bool Write(const std::string& path, const std::string& bytes);
    // The file at path goes when the transaction commits.
    void Remove(const std::string& path);
    // Puts every new file in place and removes those to go, in the order
    // given; on a failure every file already replaced or removed is put
    // back. False, with Error() set, on failure.
    bool Commit();

    const std::string& Error() const { return error_; }

private:
    struct Change {
        std::string path;
        std::string temporary;  // empty for a removal
        std::string backup;     // the old file while the commit runs
        bool done = false;
    };
    bool Fail(const std::string& what, const std::string& path, int error);
    bool MoveAside(Change& change);
    void RollBack();

    std::vector<Change> changes_;
    std::string error_;
    bool committed_ = false;
};

// The folder part of a path, with its trailing '/', or "./" for a bare name.
std::string FolderOfPath(const std::string& path);
// The part after the last '/'.
std::string NameOfPath(const std::string& path);
