#pragma once
// The painted push button of every page: a caption translated by the button table,
// an on state for toggles, and a picture chosen by control id, size, on state and hover.
// Tab reaches it (a click does not take the focus); Space and Enter click it.
#include <QAbstractButton>
#include <QColor>
#include <optional>

namespace vemora {

// Picture numbers with a meaning of their own.
namespace button_image {
constexpr int kWideOn = 40008;
constexpr int kWideOff = 40009;
constexpr int kToggleHoverOn = 40010;
constexpr int kToggleOn = 40011;
constexpr int kSmallOn = 40014;
constexpr int kSmallOff = 40015;
constexpr int kToggleHoverOff = 40028;
constexpr int kToggleOff = 40029;
constexpr int kSmallHover = 40033;
constexpr int kWideHover = 40034;
constexpr int kMinimiseHover = 60001;
constexpr int kMinimise = 60002;
constexpr int kCloseHover = 60003;
constexpr int kClose = 60004;
constexpr int kDisconnected = 60033;
constexpr int kConnected = 60034;
constexpr int kConnectHover = 60035;
constexpr int kPairNormal = 60045;
constexpr int kPairHover = 60046;
}  // namespace button_image

// Well-known button control ids.
constexpr int kMinimiseButtonId = 60005;
constexpr int kCloseButtonId = 60006;
constexpr int kConnectButtonId = 60031;

// Pictures a button shows with and without the pointer over it.
struct ButtonImages {
  int hoverOn;
  int hoverOff;
  int normalOn;
  int normalOff;
  int frameWidth;
};
// By control id and width; nullopt for buttons whose picture hovering leaves alone.
std::optional<ButtonImages> ButtonImagesFor(int controlId, int width);
// Whether a picture shows the lit (on) or unlit state; nullopt when it shows neither.
std::optional<bool> ImageShowsOn(int imageId);

// What the picture means; it decides the glyph and the state colours.
enum class ButtonFace {
  Auto,       // from the control id: connect, close, minimise, separator or plain
  Plain,      // a command button; lit when on
  Toggle,     // a lit/unlit switch
  Mute,       // on = muted (red, crossed speaker), off = sounding (green, speaker with waves)
  Phase,      // on = inverted (amber, inverted wave), off = normal (blue, upright wave)
  Connect,    // on = connected (green, lit lamp), off = not connected (red, dark ring)
  Close,      // title strip close button
  Minimise,   // main page minimise button
  Separator,  // inert bar between caption groups
};

// Face, caption and outline colours of a button in one state. The caption colour marks hover
// and press where it reads well on the face, and is plain white or near-black where it does not.
struct ButtonColours {
  QColor fill;
  QColor ink;
  QColor border;
};
ButtonColours ButtonColoursFor(ButtonFace face, bool on, bool hovered, bool pressed, bool enabled);

class CCVTraButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CCVTraButton(QWidget* parent = nullptr);

  void SetControlId(int id);
  int ControlId() const { return m_controlId; }

  // Picture number and frame size; a picture that shows an on or off state also sets the
  // on state, so the button shows the same after the pointer leaves it.
  void SetImage(int resourceId, int frameWidth = 0, int frameHeight = 0);
  int ImageId() const { return m_imageId; }
  int FrameWidth() const { return m_frameWidth; }

  // The caption is translated for the interface language (button table).
  void SetCaption(const QString& caption);
  QString Caption() const { return text(); }

  void SetOn(bool on);
  bool IsOn() const { return m_on; }
  void SetStretch(bool on);
  bool IsStretched() const { return m_stretch; }

  void SetFace(ButtonFace face);
  ButtonFace Face() const;  // never Auto
  bool IsHovered() const { return m_hovered; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void Relabel();
  void FollowFace();
  void ShowNormalImage();
  bool ShowsOn() const;

  int m_controlId = 0;
  int m_imageId = 0;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  bool m_on = false;
  bool m_stretch = false;
  bool m_hovered = false;
  ButtonFace m_face = ButtonFace::Auto;
};

}  // namespace vemora
