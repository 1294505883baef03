// The query panel, the result panel and the tone, drawn and sounded the same way by the query
// loop, the lookup by number and the text search.
#include "panels.h"

#include "box.h"
#include "conio.h"

void query_panel() {
    textcolor(14);
    textbackground(1);
    boxt(1, 1, 14, 1, 1, 8, 80, 11, " Device Index by: Wexbridge ");
}

void result_panel(const char* title) {
    textcolor(14);
    textbackground(0);
    boxt(1, 0, 14, 1, 1, 12, 80, 24, title);
}

void tone() {
    sound(50);
    delay(10);
    nosound();
}
