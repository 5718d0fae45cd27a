// Drawing: device contexts, bitmaps, brushes, fonts and text. GDI objects are local
// to a process; window DCs draw into the window's surface shared with the board.
// Pixels are 32-bit (0x00RRGGBB in memory order B, G, R, X); a COLORREF is 0x00BBGGRR
// (see RGB), so a COLORREF and a pixel of the same colour differ in byte order.
#pragma once
#include "ce/types.h"

// Provides GDI-style drawing, in which a device context carries the state: SelectObject puts a
// bitmap, brush, pen or font into it, and later drawing calls use what is selected. Off-screen
// work selects a bitmap into a DC from CreateCompatibleDC and copies the result across with
// BitBlt. SelectObject hands back the previous object, which the caller puts back before deleting
// its own. The rectangle helpers at the end take no DC and only work on coordinates.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
// SRCAND and SRCPAINT together draw a shaped image: AND a mask that is white outside the shape and
// black inside, then OR an image that is black outside it. The background survives because x & 1
// and x | 0 both leave x.
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define PATCOPY 0x00F00021u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

#define TRANSPARENT 1
#define OPAQUE 2

#define FW_NORMAL 400
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0
#define LF_FACESIZE 32

#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_NOCLIP 0x00000100u
// Measures instead of drawing: DrawText adjusts the rectangle to fit the text, so a layout calls
// it once with this flag and again without it.
#define DT_CALCRECT 0x00000400u
#define DT_NOPREFIX 0x00000800u

#define ETO_OPAQUE 0x0002u
#define ETO_CLIPPED 0x0004u
// RGB leaves the top byte zero, so this value cannot equal a colour built with that macro.
#define CLR_INVALID 0xFFFFFFFFu

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define PS_SOLID 0
#define PS_NULL 5

#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0

typedef struct tagLOGFONT {
  // By GDI convention a negative height asks for that character height and a positive one for the
  // cell height, which includes internal leading; -16 and 16 therefore give different sizes.
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // The 32 elements include the terminating zero, leaving 31 bytes for the name; UTF-8 letters
  // outside ASCII use more than one of them.
  TCHAR lfFaceName[LF_FACESIZE];
} LOGFONT, *LPLOGFONT;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // Step from row to row by this byte count, not by bmWidth: at 32 bits per pixel a row of 100
  // pixels already takes 400 bytes.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *LPBITMAP;

typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;
#pragma pack(push, 2)
// The 2-byte packing keeps this at 14 bytes, as in a BMP file. With default alignment two padding
// bytes would follow bfType, giving 16 bytes and shifting each later field when the header is read
// or written as a block.
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)
typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // The sign carries the row order in a DIB: positive means the bottom row comes first in memory,
  // negative means the top row does. Use the absolute value for the number of rows.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;
typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Stands for a table of variable length. sizeof(BITMAPINFO) is 44, the 40-byte header plus one
  // entry; BI_BITFIELDS puts three DWORD masks here, which takes 40 + 12 = 52 bytes, so a plain
  // BITMAPINFO variable is too small for it.
  RGBQUAD bmiColors[1];
} BITMAPINFO;

typedef struct tagTEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
} TEXTMETRIC, *LPTEXTMETRIC;

HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// The pixel memory returned through bits belongs to the bitmap: it goes away with DeleteObject and
// must not be freed separately.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int index);
int GetObject(HGDIOBJ obj, int size, LPVOID out);

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
// Copies every pixel of the source rectangle that is not the key colour.
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh,
                    UINT keyColour);
#define TransparentImage TransparentBlt
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
HBRUSH CreateSolidBrush(COLORREF colour);
HPEN CreatePen(int style, int width, COLORREF colour);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
BOOL LineTo(HDC hdc, int x, int y);
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);

COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
int SetBkMode(HDC hdc, int mode);
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCTSTR face);
// "&&" draws one "&"; DT_SINGLELINE with DT_VCENTER centres vertically; otherwise lines
// break at "\n" (and at word boundaries with DT_WORDBREAK).
int DrawText(HDC hdc, LPCTSTR text, int count, LPRECT rect, UINT format);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCTSTR text, UINT count, const int* dx);
BOOL GetTextExtentPoint32(HDC hdc, LPCTSTR text, int count, LPSIZE size);
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm);

int SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT pt);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL EqualRect(const RECT* a, const RECT* b);
