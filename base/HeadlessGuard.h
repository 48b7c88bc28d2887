#pragma once

// Forced into every source of a headless library (quendrel_headless() in cmake/Headless.cmake):
// such a library runs without windows and must not reach Qt Widgets or Qt Print Support. Linking
// either defines its QT_*_LIB; including one of their headers by a full path (<QtWidgets/QWidget>),
// which Qt's include folders still resolve, uses its export macro, which is poisoned here.

#if defined(QT_WIDGETS_LIB) || defined(QT_PRINTSUPPORT_LIB)
#error "a headless library must not use Qt Widgets or Qt Print Support"
#endif

#pragma GCC poison Q_WIDGETS_EXPORT Q_PRINTSUPPORT_EXPORT
