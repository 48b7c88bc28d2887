# quendrel_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [LOCALES] [WIDGETS])
# Builds one GoogleTest executable and registers its tests with CTest.
# LOCALES registers every test twice, under the C locale and under de_DE.UTF-8,
# for code whose results must not depend on the process locale. WIDGETS gives the tests a
# QApplication instead of a QGuiApplication.
include(GoogleTest)
find_package(GTest REQUIRED)

function(quendrel_add_test)
  cmake_parse_arguments(T "LOCALES;WIDGETS" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_WIDGETS)
    set(main quendrel_testmain_widgets)
  else()
    set(main quendrel_testmain)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} quendrel::testsupport ${main} GTest::gtest GTest::gmock)
  target_compile_options(${T_NAME} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/QtPrinters.h)
  # Moc only for a program whose own sources declare a Q_OBJECT: otherwise its moc step and the
  # compile of its empty moc file (which still takes in QtPrinters.h) cost seconds for nothing.
  # A source "a.cpp" brings its "a.h" along, as moc looks at both.
  set(moc OFF)
  foreach(source IN LISTS T_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    get_filename_component(header ${source} NAME_WLE)
    get_filename_component(folder ${source} DIRECTORY)
    foreach(file IN ITEMS ${source} ${folder}/${header}.h)
      if(EXISTS ${file})
        file(STRINGS ${file} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(declarations)
          set(moc ON)
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC ${moc})
  # One variable per ENVIRONMENT property: gtest_discover_tests splits a list at its semicolons.
  # The test main chooses the offscreen platform itself; LC_ALL overrides every locale category.
  if(T_LOCALES)
    gtest_discover_tests(${T_NAME} TEST_SUFFIX ".C" DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "LC_ALL=C")
    gtest_discover_tests(${T_NAME} TEST_SUFFIX ".de_DE" DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "LC_ALL=de_DE.UTF-8")
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
