// The picture viewer's behaviour apart from its window: which picture shows, stepped
// by the unit's keys and by touch (the left half of the screen back, the right half
// on). Window thread only.
#pragma once
#include <string>

#include "media_keys.h"
#include "media_list.h"

class PictureHost {
 public:
  virtual ~PictureHost() = default;
  virtual void ShowHomeShell() = 0;
  // The viewer ends and hands the unit back to the home shell.
  virtual void Close() = 0;
  virtual void Repaint() = 0;
  virtual void Debug(const std::string& line) = 0;
};

class CPictureViewer {
 public:
  explicit CPictureViewer(PictureHost& host) : m_host(host) {}

  void Start(CMediaList pictures);
  void OnKey(MediaKey key);
  // A touch released at x on a screen `width` wide.
  void OnTouch(int x, int width);

  const CMediaList& pictures() const { return m_pictures; }
  // "2 / 3  Sunset.bmp", or what to say without pictures.
  std::string Caption() const;

 private:
  void shown();

  PictureHost& m_host;
  CMediaList m_pictures;
};
