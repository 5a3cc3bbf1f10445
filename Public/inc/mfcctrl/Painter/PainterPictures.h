#pragma once

class IApplication;

// The view painters of the process get their file-type icons (4977, 4979) and named
// pictures (4980) from host; null lets them go without. GUI thread.
void ServePainterPictures(IApplication* host);
