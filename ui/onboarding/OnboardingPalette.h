#pragma once

#include <QColor>

// The fixed colours of the onboarding views.
namespace OnboardingPalette {

inline const QColor ink{31, 31, 31};
inline const QColor secondaryInk{122, 122, 122};
inline const QColor hintGrey{191, 191, 191};
inline const QColor placeholderGrey{189, 189, 189};
inline const QColor lightGrey{213, 213, 213};
inline const QColor nearWhite{247, 247, 247};
inline const QColor accent{252, 93, 30};
inline const QColor disabledGrey{189, 189, 189};
inline const QColor orangeTint{255, 138, 92};
inline const QColor blueTint{126, 186, 255};
inline const QColor greenTint{75, 202, 121};
inline const QColor violetTint{128, 128, 255};
inline const QColor errorBorder{240, 86, 86};
inline const QColor errorText{219, 66, 66};
inline const QColor successGreen{54, 178, 97};
inline const QColor darkText{41, 41, 41};

// Drawn by single controls only.
inline const QColor pillBorder{235, 235, 235};
inline const QColor inactiveDot{229, 229, 229};
inline const QColor outlineBorder{240, 240, 240};

} // namespace OnboardingPalette
