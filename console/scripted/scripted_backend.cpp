// The scripted backend's key reading, and the screens it keeps.
#include "console/scripted/scripted_backend.h"

namespace console {

key scripted_backend::read_key() {
    if (recording_) screens_.push_back(screen());
    if (next_ >= keys_.size()) throw script_exhausted();
    const auto byte = static_cast<unsigned char>(keys_[next_++]);
    if (byte != 0) return key{byte, 0};
    if (next_ >= keys_.size()) throw script_exhausted();
    return key{0, static_cast<unsigned char>(keys_[next_++])};
}

}  // namespace console
