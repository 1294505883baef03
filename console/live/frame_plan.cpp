// The step of a frame: the notice while the screen does not fit, the screen when it does.
#include "console/live/frame_plan.h"

namespace console {

frame_plan::step frame_plan::next(const screen_state& s, int cols, int rows, bool last) {
    need_ = used_extent(s);
    if (!last && (need_.cols > cols || need_.rows > rows)) {
        if (notice_.cols == need_.cols && notice_.rows == need_.rows && notice_cols_ == cols &&
            notice_rows_ == rows)
            return step::notice_stands;
        notice_ = need_;
        notice_cols_ = cols;
        notice_rows_ = rows;
        sent_ = false;  // the screen comes back whole
        return step::notice;
    }
    notice_ = {0, 0};
    full_ = !sent_;
    sent_ = true;
    return step::cells;
}

}  // namespace console
