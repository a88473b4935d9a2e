// Numbered files of the current directory: fixed-length record files opened for
// reading and writing, and text files read item by item. Failures raise ConsoleError.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace con {

// The most a text file may hold: a pattern file is 1 262 bytes, so this leaves a
// wide margin and still keeps a hostile file (a device, a huge or sparse file)
// from filling the memory.
inline constexpr std::size_t TEXT_FILE_LIMIT = 64 * 1024;

class Files {
public:
    explicit Files(std::string directory = ".");
    ~Files();
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    // Opens for reading and writing, creating a missing file empty; a file that may
    // only be read is opened for reading, and its first write fails.
    void openRecordFile(int number, const std::string& name, int recordLength);
    // recordLength bytes of record n (from 1); bytes past the end of the file read as 0.
    std::string readRecord(int number, long n);
    // The text cut or padded with blanks to recordLength, written as record n.
    void writeRecord(int number, long n, std::string_view text);

    void openTextFile(int number, const std::string& name);
    std::string readItem(int number);
    bool atEndOfFile(int number);

    void closeFile(int number);
    void closeAll();

private:
    struct Open;
    Open& get(int number);
    std::string path(const std::string& name) const;

    std::string directory_;
    std::map<int, Open*> open_;
};

}  // namespace con
