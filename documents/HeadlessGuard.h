#pragma once

// Forced into every source of quendrel::documents_core (documents/CMakeLists.txt): the core runs
// headless and must not reach Qt Widgets or Qt Print Support. Linking either defines its QT_*_LIB;
// including one of their headers by a full path (<QtWidgets/QWidget>), which Qt's include folders
// still resolve, uses its export macro, which is poisoned here.

#if defined(QT_WIDGETS_LIB) || defined(QT_PRINTSUPPORT_LIB)
#error "quendrel::documents_core must not link Qt Widgets or Qt Print Support; printing belongs to quendrel::documents"
#endif

#pragma GCC poison Q_WIDGETS_EXPORT Q_PRINTSUPPORT_EXPORT
