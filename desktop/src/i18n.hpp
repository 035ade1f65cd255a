#pragma once
// The UI's texts in five languages and the choice of UI language. Every text the interface
// shows is looked up by a one-byte key in the current language; lookups never fail.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "settings.hpp"

namespace quillfen {

// One key per UI text, in table order; keys are never saved, so only the code relies on them.
enum class TextKey : std::uint8_t {
  GettingReady = 0,
  FreeQrCodesNeverExpire = 1,
  Make = 2,
  Print = 3,
  MyCodes = 4,
  Settings = 5,
  Link = 6,
  Review = 7,
  WiFi = 8,
  Contact = 9,
  Email = 10,
  Phone = 11,
  TextMessage = 12,
  PlainText = 13,
  WebAddress = 14,
  YourReviewLink = 15,
  NetworkName = 16,
  Password = 17,
  Security = 18,
  NoneOpen = 19,
  HiddenNetwork = 20,
  Name = 21,
  Business = 22,
  JobTitle = 23,
  PhoneLabel = 24,
  EmailLabel = 25,
  Website = 26,
  Address = 27,
  Note = 28,
  SendTo = 29,
  Subject = 30,
  Message = 31,
  Text = 32,
  Style = 33,
  CodeColor = 34,
  Background = 35,
  Transparent = 36,
  Dots = 37,
  Square = 38,
  Rounded = 39,
  Circles = 40,
  RoundedCornerSquares = 41,
  Margin = 42,
  LogoInTheMiddle = 43,
  AddLogo = 44,
  Remove = 45,
  ScansPerfectly = 46,
  MayNotScan = 47,
  LightOnDark = 48,
  LowContrast = 49,
  SmallMargin = 50,
  SavePng = 51,
  SaveSvg = 52,
  CopyImage = 53,
  SaveToMyCodes = 54,
  PrintIt = 55,
  Saved = 56,
  CopiedPasteAnywhere = 57,
  FillInDetails = 58,
  PleaseFillIn = 59,
  NotAWebAddress = 60,
  CheckEmail = 61,
  CheckPhone = 62,
  WifiPasswordTooShort = 63,
  WepKeyLength = 64,
  TooMuchForOneCode = 65,
  PictureNotOpened = 66,
  CouldNotSave = 67,
  Layout = 68,
  Sign = 69,
  TableTent = 70,
  BusinessCards = 71,
  Stickers = 72,
  Paper = 73,
  Headline = 74,
  Details = 75,
  Footer = 76,
  HeadlineColor = 77,
  CutFoldLines = 78,
  SavePdf = 79,
  PrintTip = 80,
  ScanMe = 81,
  LeaveUsAReview = 82,
  FreeWifiScanToJoin = 83,
  SaveOurContact = 84,
  EmailUs = 85,
  CallUs = 86,
  TextUs = 87,
  Network = 88,
  NoSavedCodes = 89,
  Open = 90,
  Delete = 91,
  DeleteThisCode = 92,
  Cancel = 93,
  NameOnlyYou = 94,
  Language = 95,
  SendFeedback = 96,
  ILikeIt = 97,
  SomethingWrong = 98,
  OpensEmailApp = 99,
  About = 100,
  MakesStaticQrCodes = 101,
  MadeToWorkOffline = 102,
  StaticCodesNeverExpire = 103,
  OpenSourceLicenses = 104,
  Event = 105,
  MapLocation = 106,
  PaymentLink = 107,
  EventName = 108,
  StartDate = 109,
  StartTime = 110,
  EndDate = 111,
  EndTime = 112,
  Place = 113,
  Latitude = 114,
  Longitude = 115,
  OrUseLatLng = 116,
  App = 117,
  YourUsername = 118,
  Amount = 119,
  OpensPaymentPage = 120,
  WriteDateLike = 121,
  WriteTimeLike = 122,
  EndBeforeStart = 123,
  LatLngRange = 124,
  UsernameChars = 125,
  WriteAmountLike = 126,
  AddToCalendar = 127,
  FindUsOnMap = 128,
  ScanToPay = 129,
  ScanForMenu = 130,
  FollowUs = 131,
  Scan = 132,
  Batch = 133,
  CheckBeforeTrust = 134,
  OpenPicture = 135,
  PastePicture = 136,
  NoCodeFound = 137,
  InsideThisCode = 138,
  MakeNeverExpiringCopy = 139,
  CopyText = 140,
  NoWarningSigns = 141,
  NotSecure = 142,
  BareNumberAddress = 143,
  LookAlikeLetters = 144,
  ShortLink = 145,
  DynamicQrService = 146,
  HowToReplace = 147,
  AtSignTrick = 148,
  MentionsBrand = 149,
  DownloadsProgram = 150,
  NotANormalLink = 151,
  HeadsUp = 152,
  MakeManyCodes = 153,
  OpenCsv = 154,
  CodesReady = 155,
  RowsNeedFix = 156,
  Line = 157,
  UsesMakeStyle = 158,
  SaveAllZip = 159,
  PrintSheetsPdf = 160,
  PrintRowNames = 161,
  Working = 162,
  BrandKit = 163,
  SaveAsKit = 164,
  KitName = 165,
  SaveColorsOnce = 166,
  Flyers = 167,
  MiniSigns = 168,
  QuickWording = 169,
  Menu = 170,
  FollowUsChip = 171,
  SaveEps = 172,
  Look = 173,
  SameAsWindows = 174,
  Light = 175,
  Dark = 176,
  KeyboardShortcuts = 177,
  ShortcutList = 178,
  DropItHere = 179,
  CantUseFile = 180,
  LogoAdded = 181,
  HitAProblem = 182,
  AlreadyOpen = 183,
  RowsCut = 184,
  FileInUse = 185,
  TableTooLarge = 186,
  FileUnreadable = 187,
};
inline constexpr std::size_t TEXT_KEY_COUNT = 188;

namespace i18n {

// The text of a key in a language; a UTF-8 view of static data that lives as long as the
// program. Texts with "{brand}", "{n}" or "{line}" are filled in by the caller.
std::string_view text(Lang lang, TextKey key);
// The same text as an owned string, for messages built from pieces.
inline std::string text_string(Lang lang, TextKey key) {
  return std::string(text(lang, key));
}

// A language's own name for the Settings menu ("Español"), the same in every UI language.
std::string_view language_name(Lang lang);

// Reads an environment variable; none when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The UI language: from LANG (when set, even empty), else LC_ALL, by its first two letters;
// when that names none of the five, from the operating system's UI language; else English.
Lang detect_lang(const EnvironmentLookup& environment, Platform& platform);
// The same with the process environment.
Lang detect_lang(Platform& platform);

// The language a locale text such as "de_DE.UTF-8" or "PT-br" starts with; none otherwise.
std::optional<Lang> lang_from_locale(std::string_view locale);
// The language of an operating-system language tag such as "pt-BR"; English for any other.
Lang lang_from_system_tag(std::string_view tag);

}  // namespace i18n
}  // namespace quillfen
