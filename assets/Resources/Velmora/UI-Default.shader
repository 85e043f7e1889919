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
in vec4 v_color;
in vec2 v_uv0;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_uv0) * v_color;
}
