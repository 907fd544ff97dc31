// The export macro of the backup engine's surface.
#pragma once

#define ARCLINE_API __attribute__((visibility("default")))
