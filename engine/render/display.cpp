/*
 * Draws frames through SDL2 into an off-screen render target, then copies that to a window or,
 * when headless, leaves it for Capture. A frame runs BeginFrame, Clear, Draw for each list, then
 * EndFrame; BeginFrame comes first because it binds the target the others draw into. Draw walks a
 * list's batches and gets device copies from Upload, which keeps each handle on the Texture
 * itself. Through g_current and Texture::releaseDeviceHandle a texture can have the live Display
 * drop its copy. PumpEvents turns SDL events into queued InputEvents with y measured from the
 * bottom.
 */
#include "engine/render/display.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"

namespace Varnok::Engine {

// Draw casts DrawVertex arrays straight to SDL_Vertex, so size and offsets must agree: position at
// byte 0, colour at 8, texture coordinates at 12, 20 bytes in all. A change to either struct stops
// the build here instead of garbling the geometry.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
Display* g_current = nullptr;

SDL_Color ToSdl(Color c) {
  Color32 b = Color32::From(c);
  return {b.r, b.g, b.b, b.a};
}

// SDL numbers the buttons left 1, middle 2, right 3, while the input queue takes left 0, right 1,
// middle 2, so right and middle swap places.
int MouseButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return sdlButton - 1;  // X1 -> 3, X2 -> 4
  }
}
}  // namespace

// Once the constructor is done, either window or surface is set, not both; EndFrame and PumpEvents
// take a null window to mean headless. The SDL handles are raw and Impl has no destructor, so
// ~Display frees them.
struct Display::Impl {
  DisplayOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // headless output
  SDL_Texture* target = nullptr;
  int targetW = 0, targetH = 0;
  bool videoStarted = false;
  bool minimised = false;
  DrawStats frame, last;
  std::vector<Texture*> uploaded;  // textures with a device copy here

  // Returns the device copy of a texture, making or refreshing it as needed, or null when there is
  // nothing to draw. The const_cast is there because the copy's handle, revision and opacity are
  // cached on the texture.
  SDL_Texture* Upload(const Texture* t) {
    auto* tex = const_cast<Texture*>(t);
    int w = 0, h = 0;
    try {
      w = tex->GetWidth();
      h = tex->GetHeight();
    } catch (const std::exception& e) {
      // Reported once: the texture stays empty and draws nothing.
      Log::Error(e.what());
      return nullptr;
    }
    if (w <= 0 || h <= 0) return nullptr;
    auto* handle = static_cast<SDL_Texture*>(tex->deviceHandle);
    if (handle) {
      int qw = 0, qh = 0;
      SDL_QueryTexture(handle, nullptr, nullptr, &qw, &qh);
      // An SDL texture cannot change size, so a picture with new dimensions needs a new handle.
      if (qw != w || qh != h) {
        SDL_DestroyTexture(handle);
        handle = nullptr;
        tex->deviceHandle = nullptr;
      }
    }
    if (!handle) {
      handle = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
      if (!handle) {
        Log::Error(fmt::format("cannot make a {}x{} texture for '{}': {}", w, h, tex->GetName(), SDL_GetError()));
        return nullptr;
      }
      SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
      tex->deviceHandle = handle;
      tex->deviceRevision = 0;
      uploaded.push_back(tex);
    }
    // Pixels are sent again only when the texture's revision moved on, so an unchanged texture
    // costs no upload per frame.
    if (tex->deviceRevision != tex->Revision()) {
      SDL_SetTextureScaleMode(handle,
                              tex->filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      SDL_UpdateTexture(handle, nullptr, tex->Pixels().data(), w * 4);
      tex->deviceRevision = tex->Revision();
      tex->deviceOpaque = true;
      const auto& px = tex->Pixels();
      // Alpha is every fourth byte: 3, 7, 11 and so on. The scan stops at the first value below
      // 255, and Draw uses the result to decide on blending.
      for (size_t i = 3; i < px.size() && tex->deviceOpaque; i += 4) tex->deviceOpaque = px[i] == 255;
    }
    return handle;
  }

  void Forget(Texture& t) {
    for (size_t i = 0; i < uploaded.size(); ++i)
      if (uploaded[i] == &t) {
        uploaded[i] = uploaded.back();
        uploaded.pop_back();
        break;
      }
    if (t.deviceHandle) SDL_DestroyTexture(static_cast<SDL_Texture*>(t.deviceHandle));
    t.deviceHandle = nullptr;
  }

  // Keeps the target at the render resolution, at least 1x1. If creation fails, target is left
  // null, so the next call tries again rather than using the destroyed one.
  void EnsureTarget() {
    int w = std::max(1, Screen::RenderWidth()), h = std::max(1, Screen::RenderHeight());
    if (target && w == targetW && h == targetH) return;
    if (target) SDL_DestroyTexture(target);
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) throw std::runtime_error(fmt::format("cannot make a {}x{} render target: {}", w, h, SDL_GetError()));
    targetW = w;
    targetH = h;
  }
};

// Outside the picture this gives a default Color32 instead of reading past the bytes.
Color32 Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  // In a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. Widening to size_t first
  // keeps large pictures from overflowing int.
  const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool Picture::SavePng(const std::string& path, std::string* error) const {
  // The surface borrows the rgba bytes without copying them, so freeing it leaves the picture
  // intact.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0 && error) *error = IMG_GetError();
  return rc == 0;
}

Display::Display(const DisplayOptions& options) : impl_(std::make_unique<Impl>()) {
  if (g_current) throw std::logic_error("only one Display may exist at a time");
  Impl& d = *impl_;
  d.options = options;
  SDL_SetMainReady();
  if (options.headless) {
    d.surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!d.surface) throw std::runtime_error(fmt::format("cannot make the frame picture: {}", SDL_GetError()));
    // The renderer draws into the surface's memory, so the surface has to outlive it.
    d.renderer = SDL_CreateSoftwareRenderer(d.surface);
    if (!d.renderer) {
      SDL_FreeSurface(d.surface);
      throw std::runtime_error(fmt::format("cannot start the software renderer: {}", SDL_GetError()));
    }
    Screen::SetSize(options.width, options.height);
  } else {
    // Touches arrive as touches only, not also as a pretend mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw std::runtime_error(
          fmt::format("cannot open a window: {} (without a desktop, run with --headless)", SDL_GetError()));
    d.videoStarted = true;
    d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_RESIZABLE);
    if (!d.window) {
      // The message is copied before the cleanup calls, which may replace SDL's last error.
      std::string err = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw std::runtime_error("cannot open a window: " + err);
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    d.renderer = SDL_CreateRenderer(d.window, -1, flags);
    // Without an accelerated renderer the window falls back to SDL's software one. Target textures
    // are asked for both times, since every frame is drawn into one.
    if (!d.renderer) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!d.renderer) {
      std::string err = SDL_GetError();
      SDL_DestroyWindow(d.window);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw std::runtime_error("cannot start a renderer for the window: " + err);
    }
    int w = 0, h = 0;
    // The window system may grant another size than the one asked for, so Screen gets the real
    // one.
    SDL_GetWindowSize(d.window, &w, &h);
    Screen::SetSize(w, h);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(d.window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
      Screen::SetDpi(ddpi);
    // SDL sends the SDL_TEXTINPUT events that PumpEvents forwards only while text input is
    // started.
    SDL_StartTextInput();
  }
  // Batches without a texture blend by the renderer's mode; textured ones use the mode set on
  // their texture.
  SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
  // Set only after everything above that can throw, so a failed start leaves no current display
  // and another can be tried.
  g_current = this;
  Texture::releaseDeviceHandle = [](Texture& t) {
    if (g_current) g_current->impl_->Forget(t);
  };
}

Display::~Display() {
  Impl& d = *impl_;
  // Textures go before the renderer, because destroying a renderer also frees its textures and
  // would leave these handles dangling. Clearing deviceHandle lets a Texture that lives on be
  // uploaded again by a later Display.
  for (Texture* t : d.uploaded) {
    if (t->deviceHandle) SDL_DestroyTexture(static_cast<SDL_Texture*>(t->deviceHandle));
    t->deviceHandle = nullptr;
  }
  if (d.target) SDL_DestroyTexture(d.target);
  if (d.renderer) SDL_DestroyRenderer(d.renderer);
  if (d.surface) SDL_FreeSurface(d.surface);
  if (d.window) SDL_DestroyWindow(d.window);
  if (d.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  Texture::releaseDeviceHandle = nullptr;
  if (g_current == this) g_current = nullptr;
}

Display* Display::Current() { return g_current; }

bool Display::IsHeadless() const { return impl_->options.headless; }

std::string Display::RendererName() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(impl_->renderer, &info) == 0 ? info.name : "unknown";
}

void Display::BeginFrame() {
  Impl& d = *impl_;
  d.EnsureTarget();
  SDL_SetRenderTarget(d.renderer, d.target);
  SDL_RenderSetClipRect(d.renderer, nullptr);
  d.frame = DrawStats{};
}

// Also lifts the clip rectangle, which Draw expects to be off when it starts.
void Display::Clear(Color color) {
  SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(impl_->renderer, c.r, c.g, c.b, c.a);
  SDL_RenderSetClipRect(impl_->renderer, nullptr);
  SDL_RenderClear(impl_->renderer);
}

// Items are drawn in the order they stand in the list, so DrawList::Sort has to run before this
// for layer, order and depth to count. Items not yet closed by EndItem are not seen.
void Display::Draw(DrawList& list) {
  Impl& d = *impl_;
  if (list.VertexCount() == 0) return;
  // Tracks the clip SDL has now, so it is set only when it changes between batches. It starts as
  // unset, which holds because BeginFrame, Clear and the end of this method leave clipping off.
  ClipRect current{};
  list.ForEachBatch([&](const Texture* tex, const ClipRect& clip, const std::vector<DrawVertex>& vertices,
                        const std::vector<int>& indices) {
    if (!(clip == current)) {
      if (clip.IsSet()) {
        SDL_Rect r{clip.x, clip.y, clip.width, clip.height};
        SDL_RenderSetClipRect(d.renderer, &r);
      } else {
        SDL_RenderSetClipRect(d.renderer, nullptr);
      }
      current = clip;
    }
    SDL_Texture* handle = tex ? d.Upload(tex) : nullptr;
    // Leaves only this batch out, and out of the draw call counts; the walk goes on with the next
    // one.
    if (tex && !handle) return;
    if (handle) {
      // An opaque picture drawn opaque needs no blending, which the software
      // renderer spends most of its time on.
      bool blend = !tex->deviceOpaque;
      // One vertex with alpha below 255 is enough to need blending, so a fully opaque picture
      // fading out at alpha 128 still blends.
      for (size_t i = 0; i < vertices.size() && !blend; ++i) blend = vertices[i].color.a != 255;
      SDL_SetTextureBlendMode(handle, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    SDL_RenderGeometry(d.renderer, handle, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
    ++d.frame.drawCalls;
    // Three indices make a triangle: a lone quad has 6 indices and adds 2 triangles and 4
    // vertices.
    d.frame.triangles += static_cast<int>(indices.size()) / 3;
    d.frame.vertices += static_cast<int>(vertices.size());
  });
  d.frame.items += static_cast<int>(list.Items().size());
  if (current.IsSet()) SDL_RenderSetClipRect(d.renderer, nullptr);
}

void Display::EndFrame() {
  Impl& d = *impl_;
  // Done before the headless return, so LastFrameStats works without a window too.
  d.last = d.frame;
  if (!d.window) return;
  // A null target means the window itself. The copy with null rectangles then stretches the whole
  // target over the whole window.
  SDL_SetRenderTarget(d.renderer, nullptr);
  SDL_RenderSetClipRect(d.renderer, nullptr);
  SDL_RenderCopy(d.renderer, d.target, nullptr, nullptr);
  SDL_RenderPresent(d.renderer);
}

const DrawStats& Display::LastFrameStats() const { return impl_->last; }

// Returns false before the first BeginFrame, when there is no target yet. The picture is resized
// before the read, so after a failed read its contents mean nothing.
bool Display::Capture(Picture& out) {
  Impl& d = *impl_;
  if (!d.target) return false;
  // SDL reads from whichever target is bound, so the frame's target is bound for the read and the
  // earlier one put back, even when the read fails.
  SDL_Texture* previous = SDL_GetRenderTarget(d.renderer);
  SDL_SetRenderTarget(d.renderer, d.target);
  out.width = d.targetW;
  out.height = d.targetH;
  out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
  int rc = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
  SDL_SetRenderTarget(d.renderer, previous);
  if (rc != 0) Log::Error(fmt::format("cannot read the frame: {}", SDL_GetError()));
  return rc == 0;
}

// Empties SDL's event queue. In the switch, break passes the event on to Input::Queue and continue
// drops it.
void Display::PumpEvents() {
  Impl& d = *impl_;
  if (!d.window) return;
  SDL_Event e;
  int w = Screen::Width(), h = Screen::Height();
  // Takes h by reference, so events after a resize in the same call use the new height. With h
  // 720, y 100 from the top becomes 620 from the bottom.
  auto flipY = [&](float y) { return static_cast<float>(h) - y; };
  while (SDL_PollEvent(&e)) {
    InputEvent ev{InputEventType::MouseMove};
    switch (e.type) {
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
        ev.x = static_cast<float>(e.motion.x);
        ev.y = flipY(static_cast<float>(e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) continue;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp;
        ev.button = MouseButton(e.button.button);
        ev.x = static_cast<float>(e.button.x);
        ev.y = flipY(static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        ev.type = InputEventType::MouseWheel;
        // With natural scrolling SDL reports the wheel reversed and marks it flipped; the sign
        // undoes that, so a flipped -1 becomes 1.
        float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        ev.wheelX = e.wheel.preciseX * sign;
        ev.wheelY = e.wheel.preciseY * sign;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        ev.x = static_cast<float>(mx);
        ev.y = flipY(static_cast<float>(my));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        ev.type = e.type == SDL_FINGERDOWN   ? InputEventType::TouchDown
                  : e.type == SDL_FINGERUP ? InputEventType::TouchUp
                                           : InputEventType::TouchMove;
        ev.fingerId = static_cast<int64_t>(e.tfinger.fingerId);
        // Finger positions come as fractions of the window from its top-left: y 0.25 in a window
        // 720 high becomes 540.
        ev.x = e.tfinger.x * static_cast<float>(w);
        ev.y = (1.0f - e.tfinger.y) * static_cast<float>(h);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A held key gives one KeyDown, not a stream of repeats.
        if (e.key.repeat) continue;
        ev.type = e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
        ev.key = e.key.keysym.sym;
        break;
      case SDL_TEXTINPUT:
        ev.type = InputEventType::TextInput;
        ev.text = e.text.text;
        break;
      case SDL_QUIT:
        ev.type = InputEventType::QuitRequested;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        ev.type = InputEventType::Paused;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        ev.type = InputEventType::Resumed;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = InputEventType::FocusGained; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = InputEventType::FocusLost; break;
          case SDL_WINDOWEVENT_MINIMIZED:
            d.minimised = true;
            ev.type = InputEventType::Paused;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            // These events also come without a minimise before them, as when the window first
            // appears; the flag keeps Resumed paired with an earlier Paused.
            if (!d.minimised) continue;
            d.minimised = false;
            ev.type = InputEventType::Resumed;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            ev.type = InputEventType::Resized;
            ev.width = e.window.data1;
            ev.height = e.window.data2;
            w = ev.width;
            h = ev.height;
            break;
          case SDL_WINDOWEVENT_CLOSE: ev.type = InputEventType::QuitRequested; break;
          default: continue;
        }
        break;
      default: continue;
    }
    Input::Queue(ev);
  }
}

}  // namespace Varnok::Engine
