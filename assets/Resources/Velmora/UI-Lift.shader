@name Velmora/UI-Lift
// Layer tint. With S the sprite texel, V the vertex colour and L = luma(S.rgb) (Rec. 601):
//   tint T      = V.rgb; _Grad 1: mix(_GradEnd.rgb, V.rgb, L) (dark parts take the end colour);
//                 _Grad 2: mix(_GradEnd.rgb, V.rgb, uv0.y) (the end colour at the bottom; uv0 runs
//                 over the whole layer canvas, also for a cut picture)
//   _TintMode 0 = S.rgb * T (hue; with nothing else set this is the default UI material)
//   _TintMode 1 = L * T^(1 + 1.5 (1 - L)) (curve: shadows deepen the tint, highlights keep it)
//   _KeepValue  = rgb scaled so its largest channel equals S's largest channel
//   _Lift       = rgb + (1 - rgb) * _Lift, applied last
//   alpha       = S.a * V.a
// _Curve mirrors _TintMode and is not read.
@vertex
uniform vec4 _ViewScaleOffset; // canvas units to clip space: xy scale, zw offset
in vec2 a_position;
in vec4 a_color;
in vec2 a_uv0;
in vec2 a_uv1;
out vec4 v_color;
out vec2 v_uv0;
out vec2 v_uv1;
void main() {
    v_color = a_color;
    v_uv0 = a_uv0;
    v_uv1 = a_uv1;
    gl_Position = vec4(a_position * _ViewScaleOffset.xy + _ViewScaleOffset.zw, 0.0, 1.0);
}
@fragment
precision highp float;
uniform sampler2D _MainTex;
// A cut texture (a picture kept without the empty canvas around it) is sampled as if it were its
// whole canvas: _MainTexCanvas is the canvas size (xy) and where the held pixels start (zw), in
// 1/256 texel; _MainTexTexel is 1 / (the held size in 1/256 texel); x = 0 for a whole texture.
// The canvas coordinate is rounded to 1/256 texel first, the step bilinear sampling rounds to,
// so the cut reads the same texels with the same weights as the canvas did, to the bit.
uniform vec4 _MainTexCanvas;
uniform vec2 _MainTexTexel;
vec2 MainUv(vec2 uv) {
    vec2 held = (roundEven(uv * _MainTexCanvas.xy) - _MainTexCanvas.zw) * _MainTexTexel;
    return _MainTexCanvas.x > 0.0 ? held : uv;
}
uniform float _Lift;
uniform float _TintMode;
uniform float _Grad;
uniform vec4 _GradEnd;
uniform float _KeepValue;
in vec4 v_color;
in vec2 v_uv0;
out vec4 fragColor;
void main() {
    vec4 s = texture(_MainTex, MainUv(v_uv0));
    float l = dot(s.rgb, vec3(0.299, 0.587, 0.114));
    vec3 t = v_color.rgb;
    if (_Grad > 1.5) {
        t = mix(_GradEnd.rgb, v_color.rgb, clamp(v_uv0.y, 0.0, 1.0));
    } else if (_Grad > 0.5) {
        t = mix(_GradEnd.rgb, v_color.rgb, l);
    }
    vec3 rgb;
    if (_TintMode > 0.5) {
        rgb = l * pow(t, vec3(1.0 + 1.5 * (1.0 - l)));
    } else {
        rgb = s.rgb * t;
    }
    if (_KeepValue > 0.5) {
        float m = max(rgb.r, max(rgb.g, rgb.b));
        float target = max(s.r, max(s.g, s.b));
        if (m > 0.0) rgb *= target / m;
    }
    rgb = rgb + (1.0 - rgb) * clamp(_Lift, 0.0, 1.0);
    fragColor = vec4(clamp(rgb, 0.0, 1.0), s.a * v_color.a);
}
