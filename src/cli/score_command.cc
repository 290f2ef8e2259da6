// zephon score FILE: the preference rating of the design's CTA-2034-A set
// and its four terms, with and without an ideal subwoofer, as text, csv or
// json.
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/command_support.h"
#include "cli/commands.h"

namespace zephon {
namespace {

constexpr const char* kCommand = "score";

std::string Fixed(double value, int decimals) {
  // snprintf never writes past the buffer: a number longer than 63 characters would be cut, not
  // overflow.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Text(const PreferenceRating& r, const std::string& file, double distance) {
  std::string text = "Preference rating (Olive 2004) of " + file +
                     ", CTA-2034-A set at " + Fixed(distance, 2) + " m\n";
  text += "NBD_ON   " + Fixed(r.nbdOnAxis, 3) + " dB\n";
  text += "NBD_PIR  " + Fixed(r.nbdPredictedInRoom, 3) + " dB\n";
  text += "LFX      " + Fixed(r.lfx, 3) + " (" + Fixed(r.lowFrequencyHz, 1) + " Hz)\n";
  text += "SM_PIR   " + Fixed(r.smPredictedInRoom, 3) + "\n";
  text += "Rating   " + Fixed(r.rating, 2) + "\n";
  text += "Rating with an ideal subwoofer " + Fixed(r.ratingWithSubwoofer, 2) + "\n";
  return text;
}

// Header and values are separate literals in the same order, so a new term has to be added at the
// same position in both. The csv carries one more decimal than the text report, and neither the
// file name nor the distance.
std::string Csv(const PreferenceRating& r) {
  return "nbd_on_db,nbd_pir_db,lfx,lfx_hz,sm_pir,rating,rating_with_subwoofer\n" +
         Fixed(r.nbdOnAxis, 4) + "," + Fixed(r.nbdPredictedInRoom, 4) + "," +
         Fixed(r.lfx, 4) + "," + Fixed(r.lowFrequencyHz, 2) + "," +
         Fixed(r.smPredictedInRoom, 4) + "," + Fixed(r.rating, 3) + "," +
         Fixed(r.ratingWithSubwoofer, 3) + "\n";
}

std::string Json(const PreferenceRating& r, const std::string& file, double distance) {
  // ordered_json keeps the members in the order they are assigned, whereas the default json type
  // would sort them by name.
  nlohmann::ordered_json document;
  document["file"] = file;
  document["distance_m"] = distance;
  document["nbd_on_db"] = r.nbdOnAxis;
  document["nbd_pir_db"] = r.nbdPredictedInRoom;
  document["lfx"] = r.lfx;
  document["lfx_hz"] = r.lowFrequencyHz;
  document["sm_pir"] = r.smPredictedInRoom;
  document["rating"] = r.rating;
  document["rating_with_subwoofer"] = r.ratingWithSubwoofer;
  // A file name may hold bytes that are not UTF-8. The default handler would throw on them; this
  // one writes a replacement character.
  return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

int RunScore(const ScoreOptions& options) {
  // The cheap checks on format and output path come before the design is loaded, so a wrong option
  // ends the command early.
  if (!FormatIsKnown(kCommand, options.format)) return kExitFailure;
  if (!OutputIsNotInput(kCommand, options.file, options.out)) return kExitFailure;
  Settings settings;
  const auto system =
      LoadForCommand(kCommand, options.file, options.grid, settings, false);
  if (!system) return kExitFailure;
  // The distance must be set before Rate is called, so that the rating and the distance printed
  // with it belong together.
  if (options.distance) system->SetSpinDistance(*options.distance);
  const PreferenceRating rating = system->Rate();
  if (!std::isfinite(rating.rating)) {
    CommandError(kCommand,
                 "the rating is not finite; a value of the data is out of range (a SEN "
                 "or a level?); nothing written");
    return kExitFailure;
  }
  const std::string file = NameDataFile(options.file).shown;
  // Read back from the design rather than from the options, so the report has a distance even when
  // none was given.
  const double distance = system->SpinDistance();
  // The last branch takes whatever is neither text nor csv, so it depends on the format check at
  // the top.
  const std::string text = options.format == "text"  ? Text(rating, file, distance)
                           : options.format == "csv" ? Csv(rating)
                                                     : Json(rating, file, distance);
  return WriteResult(kCommand, options.out, text) ? kExitSuccess : kExitFailure;
}

}  // namespace zephon
