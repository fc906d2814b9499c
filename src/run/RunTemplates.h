#pragma once
// The component types the run's object templates name ("MeshRenderer",
// "AudioSource", "Animator", "RibbonRenderer", "ParticleEmitter", "Light",
// "GameCharacter"), with the 3D physics types and the pickups' own,
// and the run's layer names. The app calls this once before any template is
// instantiated; calling it again registers the same makers again.
//
// Parameters of the component objects in a template's "components" list:
//   MeshRenderer:   "mesh": "box" (size [x,y,z]) | "sphere" (radius) | "capsule"
//                   (radius, height) | "cylinder" (radius, height) | "quad" (size
//                   [w,h]) | "extrude" (points [[x,y]...], width, capBaseY),
//                   or "asset": "Models/<file>"; "color", "unlit",
//                   "transparent", "doubleSided", "rimColor"
//   AudioSource:    "clip" (name under Sfx/), "loop", "volume", "pitch", "playOnAwake"
//   Animator:       "controller" (name under AnimController/)
//   RibbonRenderer: "time", "startWidth", "endWidth", "startColor", "endColor",
//                   "minDistance", "autoSample", "alwaysUp"
//   ParticleEmitter: "rate", "lifetime", "speed", "size", "spread", "gravity",
//                   "startColor", "endColor", "playOnAwake"
//   Light:          "color", "intensity", "ambient"
//   GameCharacter:  "rimColor"
// Colours are "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
void RegisterRunTemplateTypes();
