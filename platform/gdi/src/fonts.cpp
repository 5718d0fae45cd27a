/*
 * Stores logical fonts as Font objects in the handle table without loading a font file; CreateFont
 * packs its arguments into a LOGFONT and hands it to CreateFontIndirect.
 */
#include <algorithm>
#include <cstring>

#include "ce/errors.h"
#include "gdi_handles.h"

using namespace ce::gdi;

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGFONT copy = *lf;
  // Forces a terminator into the copy, leaving the caller's structure untouched.
  copy.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(addObject(std::make_shared<Font>(copy)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCTSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with zero before narrowing, since a value such as 0x100 would otherwise become 0.
  lf.lfItalic = BYTE(italic != 0);
  lf.lfUnderline = BYTE(underline != 0);
  lf.lfStrikeOut = BYTE(strikeOut != 0);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  // Longer names are cut; the zeroed structure supplies the terminator, and a null face leaves the
  // name empty.
  if (face) std::memcpy(lf.lfFaceName, face, std::min<size_t>(std::strlen(face), LF_FACESIZE - 1));
  return CreateFontIndirect(&lf);
}
