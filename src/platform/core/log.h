#pragma once
// The engine log: plain lines, no levels. Tests capture lines with ScopedLogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

void Log(std::string_view line);

// Collects every line logged while alive (lines still reach stderr unless quiet).
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(bool quiet = true);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines; }
    bool Contains(std::string_view fragment) const;

private:
    friend void Log(std::string_view line);
    std::vector<std::string> lines;
    bool quiet;
    ScopedLogCapture* previous = nullptr;
};

// Silences stderr output of the log (headless soak runs); captures still see lines.
void SetLogQuiet(bool quiet);

}  // namespace platform
