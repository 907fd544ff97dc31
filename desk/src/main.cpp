// orlix: the lending desk of a picture-book library.
#include "desk_app.h"

int main(int argc, char **argv) {
  return desk::runDesk(argc, argv);
}
