/*
 * Derives attributes from host mode bits; NORMAL is used only when no other applies.
 */
#include "files/attributes.h"

#include "ce/file.h"

namespace ce {

DWORD attributesFromMode(mode_t mode) {
  DWORD attributes = S_ISDIR(mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if (!(mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace ce
