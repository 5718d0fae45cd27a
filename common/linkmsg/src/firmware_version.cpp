/*
 * Puts three version characters into a dotted string of eight characters.
 */
#include "linkmsg/firmware_version.h"

std::string FormatFirmwareVersion(char major, char minor, char build) {
  return std::string{'0', major, '.', '0', minor, '.', '0', build};
}
