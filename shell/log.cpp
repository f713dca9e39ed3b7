// log.cpp -- log.txt, opened on first use; each flushed message is turned into CP932 and written at once.
#include "shell/log.h"

#include "platform/text.h"

#include <cstdio>
#include <streambuf>
#include <string>

namespace {

// Collects the bytes of a message and converts them as a whole on flush, so a
// multi-byte character split across two insertions still converts.
class LogBuffer : public std::streambuf {
public:
    LogBuffer() : file_(std::fopen("log.txt", "w")) {}
    ~LogBuffer() override {
        sync();
        if (file_) std::fclose(file_);
    }

protected:
    int_type overflow(int_type ch) override {
        if (ch != traits_type::eof()) {
            pending_ += static_cast<char>(ch);
            // A message that is never flushed still must not grow without bound.
            if (pending_.size() >= kMaxPending && pending_.back() == '\n') sync();
        }
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<size_t>(n));
        if (pending_.size() >= kMaxPending) sync();
        return n;
    }
    int sync() override {
        if (pending_.empty()) return 0;
        if (file_) {
            std::string bytes = Utf8ToCp932(pending_);
            std::fwrite(bytes.data(), 1, bytes.size(), file_);
            std::fflush(file_);
        }
        pending_.clear();
        return 0;
    }

private:
    static constexpr size_t kMaxPending = 1 << 16;
    std::FILE* file_;  // null when log.txt cannot be created: messages are dropped
    std::string pending_;
};

}  // namespace

std::ostream& LogStream() {
    static LogBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}
