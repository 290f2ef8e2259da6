# The front ends' includes into the core other than core/engine/ and the
# description's read-only headers, each allowed file by file with its reason
# (read by check_layers.cmake): shared services that every front end uses as
# they are, and the one rereading of a data file that is not the design's.
# An entry goes as soon as its include does.
#   core_include_exception("reason"  file header  [file header ...])

core_include_exception("shared services: the settings and their limits, which every front end edits and hands on"
  cli/command_settings.h            core/base/settings.h
  cli/command_support.h             core/base/settings.h
  cli/plot_picture.h                core/base/settings.h
  tui/menus/frequency_menu.cc       core/base/settings.h
  tui/menus/plotting_menu.h         core/base/settings.h
  tui/plot/graphics_mode_menu.cc    core/base/settings.h
  tui/plot/panel_frame.h            core/base/settings.h
  tui/plot/plot_command.cc          core/base/settings.h
  tui/ui/app.h                      core/base/settings.h)

core_include_exception("shared services: numbers written in the one form of every screen and file"
  tui/app/command_dispatch.cc       core/base/number_format.h
  tui/menus/frequency_menu.cc       core/base/number_format.h
  tui/menus/plotting_menu.cc        core/base/number_format.h
  tui/menus/target_commands.cc      core/base/number_format.h
  tui/reports/component_listing.cc  core/base/number_format.h
  tui/reports/response_table_text.cc core/base/number_format.h
  tui/screens/editor_launch.cc      core/base/number_format.h
  tui/screens/optimiser_screen.cc   core/base/number_format.h
  tui/ui/line_editor.cc             core/base/number_format.h)

core_include_exception("shared services: file names joined, shown and expanded (~/) the one way"
  cli/command_settings.cc           core/base/path_helpers.h
  cli/command_support.cc            core/base/path_helpers.h
  cli/optimise_command.cc           core/base/path_helpers.h
  cli/optimiser_progress.cc         core/base/path_helpers.h
  tui/app/program.cc                core/base/path_helpers.h
  tui/menus/active_directory.cc     core/base/path_helpers.h
  tui/menus/directory_mask.cc       core/base/path_helpers.h
  tui/menus/frequency_menu.cc       core/base/path_helpers.h
  tui/plot/panel_frame.cc           core/base/path_helpers.h
  tui/reports/output_destination.cc core/base/path_helpers.h
  tui/screens/data_file_command.cc  core/base/path_helpers.h
  tui/screens/editor_launch.cc      core/base/path_helpers.h)

core_include_exception("shared services: files written whole and the command search on PATH"
  cli/command_support.cc            core/os/atomic_file.h
  cli/optimise_command.cc           core/os/atomic_file.h
  cli/plot_command.cc               core/os/atomic_file.h
  tui/platform/png_printer.cc       core/os/atomic_file.h
  tui/reports/output_destination.h  core/os/atomic_file.h
  tui/platform/printer.cc           core/os/command_search.h
  tui/screens/editor_launch.cc      core/os/command_search.h)

core_include_exception("shared services: the number types and units of the values shown"
  cli/optimiser_progress.cc         core/base/single_precision.h
  tui/screens/optimiser_screen.cc   core/base/single_precision.h
  tui/screens/optimiser_screen.cc   core/base/complex_arithmetic.h
  tui/reports/component_listing.cc  core/base/units.h)

core_include_exception("the configuration file, read at start-up before any system"
  cli/command_settings.cc           core/base/configuration_file.h
  tui/app/program.cc                core/base/configuration_file.h)

core_include_exception("the in-place rewrite reads the file again, within the data files' limit, to see that it is still as read"
  cli/optimise_command.cc           core/description/line_source.h
  cli/optimise_command.cc           core/os/file_reading.h)

core_include_exception("the settings' grid of N points an octave, counted before any system is read"
  cli/command_settings.cc           core/base/frequency_grid.h)
