@name Velmora/UI-Default
// The default UI material: sprite x vertex colour, straight alpha.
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
in vec4 v_color;
in vec2 v_uv0;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, MainUv(v_uv0)) * v_color;
}
