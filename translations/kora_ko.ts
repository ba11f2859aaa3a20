<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>AboutDialog</name>
    <message>
        <location filename="../resources/about.ui" line="15"/>
        <location filename="../resources/about.ui" line="40"/>
        <source>Kora Editor</source>
        <translation>Kora Editor</translation>
    </message>
    <message>
        <location filename="../resources/about.ui" line="53"/>
        <source>Version</source>
        <translation>버전</translation>
    </message>
    <message>
        <location filename="../resources/about.ui" line="92"/>
        <source>Novaline</source>
        <translation>Novaline</translation>
    </message>
    <message>
        <location filename="../resources/about.ui" line="105"/>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>BasicParameters</name>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="27"/>
        <source>Editig Error : IP Address is invalid!</source>
        <translation>편집 오류 : IP 주소가 올바르지 않습니다!</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="29"/>
        <source>Editig Error : Subnet mask is invalid!</source>
        <translation>편집 오류 : 서브넷 마스크가 올바르지 않습니다!</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="31"/>
        <source>Editig Error : Gateway is invalid!</source>
        <translation>편집 오류 : 게이트웨이가 올바르지 않습니다!</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="44"/>
        <source>Editig Error : High Speed Station Number must be an integer between %1 and %2.</source>
        <translation>편집 오류 : 고속링크 국번은 %1에서 %2 사이의 정수여야 합니다.</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="48"/>
        <source>Editing Error : Retry Limit must be an integer between %1 and %2.</source>
        <translation>편집 오류 : 재시도 횟수는 %1에서 %2 사이의 정수여야 합니다.</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="51"/>
        <source>Editing Error : Connection Waiting Time-Out must be an integer between %1 and %2.</source>
        <translation>편집 오류 : 연결 대기 타임아웃은 %1에서 %2 사이의 정수여야 합니다.</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="55"/>
        <source>Editing Error : Disconnection Waiting Time-Out must be an integer between %1 and %2.</source>
        <translation>편집 오류 : 연결 해제 대기 타임아웃은 %1에서 %2 사이의 정수여야 합니다.</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="59"/>
        <source>Editing Error : Rx Waiting Time-Out must be an integer between %1 and %2.</source>
        <translation>편집 오류 : 수신 대기 타임아웃은 %1에서 %2 사이의 정수여야 합니다.</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="63"/>
        <source>Editing Error : TTL must be an integer between %1 and %2.</source>
        <translation>편집 오류 : TTL은 %1에서 %2 사이의 정수여야 합니다.</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="66"/>
        <source>Editing Error : Connection number must be an integer between %1 and %2.</source>
        <translation>편집 오류 : 연결 번호는 %1에서 %2 사이의 정수여야 합니다.</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="157"/>
        <source>Warning: the subnet mask is not contiguous.</source>
        <translation>경고: 서브넷 마스크가 연속되어 있지 않습니다.</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters.cpp" line="164"/>
        <source>Warning: the gateway is outside the module&apos;s subnet.</source>
        <translation>경고: 게이트웨이가 모듈의 서브넷 밖에 있습니다.</translation>
    </message>
</context>
<context>
    <name>BasicParametersDialog</name>
    <message>
        <location filename="../resources/basic_parameters.ui" line="15"/>
        <source>Basic Parameters</source>
        <translation>기본 파라미터</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="30"/>
        <source>IP Address</source>
        <translation>IP 주소</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="56"/>
        <source>Subnet Mask</source>
        <translation>서브넷 마스크</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="82"/>
        <source>Gateway</source>
        <translation>게이트웨이</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="108"/>
        <source>HS Station No</source>
        <translation>고속링크 국번</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="134"/>
        <source>Retry Limit</source>
        <translation>재시도 횟수</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="160"/>
        <source>Connection No</source>
        <translation>연결 번호</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="186"/>
        <source>TTL</source>
        <translation>TTL</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="212"/>
        <source>Connection Waiting Time-Out</source>
        <translation>연결 대기 타임아웃</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="238"/>
        <source>Disconnection Waiting Time-Out</source>
        <translation>연결 해제 대기 타임아웃</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="264"/>
        <source>Rx Waiting Time-Out</source>
        <translation>수신 대기 타임아웃</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="290"/>
        <location filename="../resources/basic_parameters.ui" line="295"/>
        <source>Media</source>
        <translation>미디어</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="329"/>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <location filename="../resources/basic_parameters.ui" line="345"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>CheckProjectDialog</name>
    <message>
        <location filename="../resources/check_project.ui" line="9"/>
        <source>Check Project</source>
        <translation>프로젝트 점검</translation>
    </message>
</context>
<context>
    <name>Clipboard</name>
    <message>
        <location filename="../src/app/clipboard_fragment.cpp" line="25"/>
        <source>Editing Error : Can&apos;t add frame!</source>
        <translation>편집 오류 : 프레임을 추가할 수 없습니다!</translation>
    </message>
    <message>
        <location filename="../src/app/clipboard_fragment.cpp" line="107"/>
        <source>Editing Error : Can&apos;t add group!</source>
        <translation>편집 오류 : 그룹을 추가할 수 없습니다!</translation>
    </message>
</context>
<context>
    <name>ClipboardFragment</name>
    <message>
        <location filename="../src/app/clipboard_fragment.cpp" line="33"/>
        <source>No group is selected.</source>
        <translation>선택된 그룹이 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/app/clipboard_fragment.cpp" line="45"/>
        <source>The clipboard holds no frame.</source>
        <translation>클립보드에 프레임이 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/app/clipboard_fragment.cpp" line="49"/>
        <source>A group holds at most 16 frames.</source>
        <translation>한 그룹에는 프레임을 최대 16개까지 둘 수 있습니다.</translation>
    </message>
    <message>
        <location filename="../src/app/clipboard_fragment.cpp" line="53"/>
        <source>A group holds at most 8 Receive frames.</source>
        <translation>한 그룹에는 수신 프레임을 최대 8개까지 둘 수 있습니다.</translation>
    </message>
    <message>
        <location filename="../src/app/clipboard_fragment.cpp" line="86"/>
        <source>The group has no free slot.</source>
        <translation>그룹에 빈 자리가 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/app/clipboard_fragment.cpp" line="190"/>
        <source>Frames paste into one group at a time.</source>
        <translation>프레임은 한 번에 한 그룹에만 붙여 넣을 수 있습니다.</translation>
    </message>
</context>
<context>
    <name>ComPortDialog</name>
    <message>
        <location filename="../resources/com_port.ui" line="6"/>
        <location filename="../resources/com_port.ui" line="18"/>
        <source>COM Port</source>
        <translation>COM 포트</translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="12"/>
        <source>PC</source>
        <translation>PC</translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="25"/>
        <source>&amp;Device:</source>
        <translation>장치(&amp;D):</translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="60"/>
        <source>&amp;Single</source>
        <translation>단일(&amp;S)</translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="67"/>
        <source>&amp;Redundancy</source>
        <translation>이중화(&amp;R)</translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="79"/>
        <source>&amp;OK</source>
        <translation>확인(&amp;O)</translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="89"/>
        <source>&amp;Cancel</source>
        <translation>취소(&amp;C)</translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="96"/>
        <source>&amp;Test</source>
        <translation>시험(&amp;T)</translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="35"/>
        <source>Device</source>
        <translation>장치</translation>
    </message>
    <message>
        <location filename="../resources/com_port.ui" line="54"/>
        <source>PLC</source>
        <translation>PLC</translation>
    </message>
</context>
<context>
    <name>Differences</name>
    <message>
        <location filename="../src/image/project_diff.cpp" line="23"/>
        <source>frame %1 %2</source>
        <translation>프레임 %1 %2</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="28"/>
        <source>(none)</source>
        <translation>(없음)</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="75"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="301"/>
        <source>%1: %2 -&gt; %3</source>
        <translation>%1: %2 -&gt; %3</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="90"/>
        <source>%1: only in %2</source>
        <translation>%1: %2에만 있음</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="96"/>
        <source>%1: moved from slot %2 to %3</source>
        <translation>%1: 슬롯 %2에서 %3(으)로 옮겨짐</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="118"/>
        <source>parameters.ipAddress</source>
        <translation>기본 파라미터 IP 주소</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="120"/>
        <source>parameters.hsStationNo</source>
        <translation>기본 파라미터 고속 링크 국번</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="121"/>
        <source>parameters.subnetMask</source>
        <translation>기본 파라미터 서브넷 마스크</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="123"/>
        <source>parameters.ttl</source>
        <translation>기본 파라미터 TTL</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="124"/>
        <source>parameters.retryLimit</source>
        <translation>기본 파라미터 재시도 횟수</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="125"/>
        <source>parameters.connectionWaitTimeout</source>
        <translation>기본 파라미터 연결 대기 타임아웃</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="127"/>
        <source>parameters.disconnectionWaitTimeout</source>
        <translation>기본 파라미터 연결 해제 대기 타임아웃</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="129"/>
        <source>parameters.rxWaitTimeout</source>
        <translation>기본 파라미터 수신 대기 타임아웃</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="131"/>
        <source>parameters.connectionNo</source>
        <translation>기본 파라미터 연결 번호</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="133"/>
        <source>parameters.media</source>
        <translation>기본 파라미터 미디어</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="135"/>
        <source>parameters.gateway</source>
        <translation>기본 파라미터 게이트웨이</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="140"/>
        <source>type</source>
        <translation>타입</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="141"/>
        <source>format</source>
        <translation>형식</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="146"/>
        <source>size</source>
        <translation>크기</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="148"/>
        <source>data</source>
        <translation>데이터</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="153"/>
        <location filename="../src/image/project_diff.cpp" line="220"/>
        <source>name</source>
        <translation>이름</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="154"/>
        <source>direction</source>
        <translation>방향</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="156"/>
        <source>immediateResponseSending</source>
        <translation>즉시 응답 송신</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="159"/>
        <source>area</source>
        <translation>영역</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="160"/>
        <source>immediateResponse</source>
        <translation>즉시 응답</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="166"/>
        <source>%1, segment %2</source>
        <translation>%1, 세그먼트 %2</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="217"/>
        <source>set</source>
        <translation>설정</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="218"/>
        <source>none (%1)</source>
        <translation>없음 (%1)</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="222"/>
        <source>asciiConversion</source>
        <translation>ASCII 변환</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="227"/>
        <source>reserved</source>
        <translation>예약 워드</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="236"/>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="250"/>
        <source>%1, frame %2</source>
        <translation>%1, 프레임 %2</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="267"/>
        <source>group %1</source>
        <translation>그룹 %1</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="290"/>
        <source>group order</source>
        <translation>그룹 순서</translation>
    </message>
    <message>
        <location filename="../src/image/project_diff.cpp" line="317"/>
        <source>linkType</source>
        <translation>링크 종류</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="118"/>
        <source>primary</source>
        <translation>주 영역</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="120"/>
        <source>alternate</source>
        <translation>보조 영역</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="121"/>
        <source>code %1</source>
        <translation>코드 %1</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="139"/>
        <location filename="../src/link/transfer.cpp" line="339"/>
        <source>frameArea</source>
        <translation>프레임 영역</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="140"/>
        <source>frame data length</source>
        <translation>프레임 데이터 길이</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="141"/>
        <source>frame data checksum</source>
        <translation>프레임 데이터 체크섬</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="277"/>
        <source>the project</source>
        <translation>프로젝트</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="278"/>
        <source>the module</source>
        <translation>모듈</translation>
    </message>
</context>
<context>
    <name>EditGroupDialog</name>
    <message>
        <location filename="../resources/edit_group.ui" line="15"/>
        <source>Edit Group</source>
        <translation>그룹 편집</translation>
    </message>
    <message>
        <location filename="../resources/edit_group.ui" line="30"/>
        <source>Group</source>
        <translation>그룹</translation>
    </message>
    <message>
        <location filename="../resources/edit_group.ui" line="56"/>
        <source>ASCII Conversion</source>
        <translation>ASCII 변환</translation>
    </message>
    <message>
        <location filename="../resources/edit_group.ui" line="69"/>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <location filename="../resources/edit_group.ui" line="85"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>EditMenu</name>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="41"/>
        <source>Pasting the frame back does not give the Receive frames their immediate response again.</source>
        <translation>프레임을 다시 붙여 넣어도 수신 프레임의 즉시 응답은 복원되지 않습니다.</translation>
    </message>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="45"/>
        <source>The Receive frames of group %1 cannot answer with a frame of group %2.</source>
        <translation>그룹 %1의 수신 프레임은 그룹 %2의 프레임으로 응답할 수 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="56"/>
        <source>Move frame [%1] to group %2 without its immediate response [%3]?</source>
        <translation>프레임 [%1]을(를) 즉시 응답 [%3] 없이 그룹 %2(으)로 옮기시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="218"/>
        <source>Find</source>
        <translation>찾기</translation>
    </message>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="219"/>
        <source>Find a frame by &amp;name, or by bytes of its CONST data (HEX pairs):</source>
        <translation>프레임 이름(&amp;N) 또는 CONST 데이터의 바이트(HEX 쌍)로 찾기:</translation>
    </message>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="243"/>
        <source>No frame matches &quot;%1&quot;.</source>
        <translation>&quot;%1&quot;에 일치하는 프레임이 없습니다.</translation>
    </message>
</context>
<context>
    <name>EmulateModuleDialog</name>
    <message>
        <location filename="../resources/emulate_module.ui" line="9"/>
        <source>Emulate Module</source>
        <translation>모듈 에뮬레이션</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="16"/>
        <source>&amp;Listen on</source>
        <translation>수신 대기(&amp;L)</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="22"/>
        <source>UDP</source>
        <translation>UDP</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="23"/>
        <source>TCP</source>
        <translation>TCP</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="28"/>
        <source>&amp;Address</source>
        <translation>주소(&amp;A)</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="35"/>
        <source>every address</source>
        <translation>모든 주소</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="40"/>
        <source>&amp;Port</source>
        <translation>포트(&amp;P)</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="48"/>
        <source>0 takes a free port</source>
        <translation>0이면 비어 있는 포트를 씁니다</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="53"/>
        <source>&amp;Start</source>
        <translation>시작(&amp;S)</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="59"/>
        <source>S&amp;top</source>
        <translation>정지(&amp;T)</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="73"/>
        <source>Events (double-click opens the frame)</source>
        <translation>이벤트 (두 번 클릭하면 프레임을 엽니다)</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="82"/>
        <source>Bytes, coloured by segment</source>
        <translation>세그먼트별 색으로 표시한 바이트</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="94"/>
        <source>Memory of the areas the project uses (the bytes can be edited)</source>
        <translation>프로젝트가 쓰는 영역의 메모리 (바이트를 고칠 수 있습니다)</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="100"/>
        <source>Area</source>
        <translation>영역</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="101"/>
        <source>Bytes (HEX)</source>
        <translation>바이트 (HEX)</translation>
    </message>
    <message>
        <location filename="../resources/emulate_module.ui" line="102"/>
        <source>Frames</source>
        <translation>프레임</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <location filename="../src/image/file_commands.cpp" line="99"/>
        <source>%1: %2 bytes, too short for a project file</source>
        <translation>%1: %2바이트로, 프로젝트 파일로는 너무 짧습니다</translation>
    </message>
    <message>
        <location filename="../src/image/file_commands.cpp" line="103"/>
        <source>%1: not a project file; it does not begin with a block name</source>
        <translation>%1: 프로젝트 파일이 아닙니다. 블록 이름으로 시작하지 않습니다</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <location filename="../src/image/file_commands.cpp" line="16"/>
        <source>This file is Modified. Save this file?</source>
        <translation>파일이 수정되었습니다. 저장하시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/image/file_commands.cpp" line="43"/>
        <source>Save File</source>
        <translation>파일 저장</translation>
    </message>
    <message>
        <location filename="../src/image/file_commands.cpp" line="44"/>
        <source>[%1] Can&apos;t Save File!</source>
        <translation>[%1] 파일을 저장할 수 없습니다!</translation>
    </message>
    <message>
        <location filename="../src/image/file_commands.cpp" line="70"/>
        <source>Group [%1]: %2 frames are named [%3]</source>
        <translation>그룹 [%1]: 프레임 %2개의 이름이 [%3]입니다</translation>
    </message>
    <message>
        <location filename="../src/image/file_commands.cpp" line="73"/>
        <source>%1 groups are named [%2]</source>
        <translation>그룹 %1개의 이름이 [%2]입니다</translation>
    </message>
    <message>
        <location filename="../src/image/file_commands.cpp" line="75"/>
        <location filename="../src/image/file_commands.cpp" line="90"/>
        <source>Open File</source>
        <translation>파일 열기</translation>
    </message>
    <message>
        <location filename="../src/image/file_commands.cpp" line="76"/>
        <source>[%1] gives a name more than once. The frame editor finds the first frame of a name; the module answers an immediate response with the last.</source>
        <translation>[%1]에 같은 이름이 두 번 이상 있습니다. 프레임 편집기는 그 이름의 첫 프레임을 찾고, 모듈은 즉시 응답에 마지막 프레임을 보냅니다.</translation>
    </message>
    <message>
        <location filename="../src/image/file_commands.cpp" line="91"/>
        <source>[%1] Can&apos;t Open File!</source>
        <translation>[%1] 파일을 열 수 없습니다!</translation>
    </message>
</context>
<context>
    <name>FrameEditor</name>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="116"/>
        <source>Editing Error : Sending area is invalid!</source>
        <translation>편집 오류 : 송신 영역이 올바르지 않습니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="117"/>
        <source>Editing Error : Receiving area is invalid!</source>
        <translation>편집 오류 : 수신 영역이 올바르지 않습니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="134"/>
        <source>Editing Error : Data of Segment%1 is invalid!</source>
        <translation>편집 오류 : 세그먼트%1의 데이터가 올바르지 않습니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="143"/>
        <source>Editing Error : Length of Segment%1 is invalid!</source>
        <translation>편집 오류 : 세그먼트%1의 길이가 올바르지 않습니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="165"/>
        <source>Editing Error : Can&apos;t add segment after the ARRAY/SKIP that size is FFFF!</source>
        <translation>편집 오류 : 크기가 FFFF인 ARRAY/SKIP 뒤에는 세그먼트를 추가할 수 없습니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="175"/>
        <source>Editing Error : Frame data maxium size is %1.</source>
        <translation>편집 오류 : 프레임 데이터의 최대 크기는 %1입니다.</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="187"/>
        <source>Editing Error : There is no segment!</source>
        <translation>편집 오류 : 세그먼트가 없습니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="196"/>
        <source>Editing Error : SKIP is invalid!</source>
        <translation>편집 오류 : SKIP은 사용할 수 없습니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="202"/>
        <source>Editing Error : You should select CONST!</source>
        <translation>편집 오류 : CONST를 선택해야 합니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="211"/>
        <source>Editing Error : Length shoul not be FFFF!</source>
        <translation>편집 오류 : 길이는 FFFF일 수 없습니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="216"/>
        <source>Editing Error : You should select ARRAY!</source>
        <translation>편집 오류 : ARRAY를 선택해야 합니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="234"/>
        <source>Editing Error : Frame [%1] is not exist!</source>
        <translation>편집 오류 : 프레임 [%1]이(가) 없습니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="239"/>
        <source>Editing Error : Frame [%1] is receivig frame!</source>
        <translation>편집 오류 : 프레임 [%1]은(는) 수신 프레임입니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="244"/>
        <source>Editing Error : Frame [%1] is not frame for immediate response sending!</source>
        <translation>편집 오류 : 프레임 [%1]은(는) 즉시 응답 송신 프레임이 아닙니다!</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="353"/>
        <source>Sendig Area</source>
        <translation>송신 영역</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="354"/>
        <source>Receiving Area</source>
        <translation>수신 영역</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="433"/>
        <source>Change immediate response [%1] into [%2]?</source>
        <translation>즉시 응답 [%1]을(를) [%2](으)로 바꾸시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="438"/>
        <source>Delete all immediate response [%1]?</source>
        <translation>즉시 응답 [%1]을(를) 모두 삭제하시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor.cpp" line="444"/>
        <source>This frame is for immediate response!</source>
        <translation>이 프레임은 즉시 응답용입니다!</translation>
    </message>
</context>
<context>
    <name>FrameEditorDialog</name>
    <message>
        <location filename="../resources/frame_editor.ui" line="6"/>
        <source>Kora Editor</source>
        <translation>Kora Editor</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="17"/>
        <source>Frame Name</source>
        <translation>프레임 이름</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="30"/>
        <location filename="../resources/frame_editor.ui" line="37"/>
        <source>Tx/Rx</source>
        <translation>송신/수신</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="60"/>
        <source>Immediate Res.</source>
        <translation>즉시 응답</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="70"/>
        <source>Immediate Res. Sending</source>
        <translation>즉시 응답 송신</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="81"/>
        <source>Segment 1</source>
        <translation>세그먼트 1</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="93"/>
        <location filename="../resources/frame_editor.ui" line="187"/>
        <location filename="../resources/frame_editor.ui" line="281"/>
        <location filename="../resources/frame_editor.ui" line="375"/>
        <location filename="../resources/frame_editor.ui" line="469"/>
        <location filename="../resources/frame_editor.ui" line="563"/>
        <location filename="../resources/frame_editor.ui" line="657"/>
        <location filename="../resources/frame_editor.ui" line="751"/>
        <source>Type</source>
        <translation>형식</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="100"/>
        <source>Segment 1 Type</source>
        <translation>세그먼트 1 형식</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="113"/>
        <source>Segment 1 ASCII</source>
        <translation>세그먼트 1 ASCII</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="116"/>
        <location filename="../resources/frame_editor.ui" line="210"/>
        <location filename="../resources/frame_editor.ui" line="304"/>
        <location filename="../resources/frame_editor.ui" line="398"/>
        <location filename="../resources/frame_editor.ui" line="492"/>
        <location filename="../resources/frame_editor.ui" line="586"/>
        <location filename="../resources/frame_editor.ui" line="680"/>
        <location filename="../resources/frame_editor.ui" line="774"/>
        <source>ASCII</source>
        <translation>ASCII</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="123"/>
        <source>Segment 1 Data</source>
        <translation>세그먼트 1 데이터</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="139"/>
        <location filename="../resources/frame_editor.ui" line="233"/>
        <location filename="../resources/frame_editor.ui" line="327"/>
        <location filename="../resources/frame_editor.ui" line="421"/>
        <location filename="../resources/frame_editor.ui" line="515"/>
        <location filename="../resources/frame_editor.ui" line="609"/>
        <location filename="../resources/frame_editor.ui" line="703"/>
        <location filename="../resources/frame_editor.ui" line="797"/>
        <source>Size</source>
        <translation>크기</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="146"/>
        <source>Segment 1 Size</source>
        <translation>세그먼트 1 크기</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="175"/>
        <source>Segment 2</source>
        <translation>세그먼트 2</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="194"/>
        <source>Segment 2 Type</source>
        <translation>세그먼트 2 형식</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="207"/>
        <source>Segment 2 ASCII</source>
        <translation>세그먼트 2 ASCII</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="217"/>
        <source>Segment 2 Data</source>
        <translation>세그먼트 2 데이터</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="240"/>
        <source>Segment 2 Size</source>
        <translation>세그먼트 2 크기</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="269"/>
        <source>Segment 3</source>
        <translation>세그먼트 3</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="288"/>
        <source>Segment 3 Type</source>
        <translation>세그먼트 3 형식</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="301"/>
        <source>Segment 3 ASCII</source>
        <translation>세그먼트 3 ASCII</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="311"/>
        <source>Segment 3 Data</source>
        <translation>세그먼트 3 데이터</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="334"/>
        <source>Segment 3 Size</source>
        <translation>세그먼트 3 크기</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="363"/>
        <source>Segment 4</source>
        <translation>세그먼트 4</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="382"/>
        <source>Segment 4 Type</source>
        <translation>세그먼트 4 형식</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="395"/>
        <source>Segment 4 ASCII</source>
        <translation>세그먼트 4 ASCII</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="405"/>
        <source>Segment 4 Data</source>
        <translation>세그먼트 4 데이터</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="428"/>
        <source>Segment 4 Size</source>
        <translation>세그먼트 4 크기</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="457"/>
        <source>Segment 5</source>
        <translation>세그먼트 5</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="476"/>
        <source>Segment 5 Type</source>
        <translation>세그먼트 5 형식</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="489"/>
        <source>Segment 5 ASCII</source>
        <translation>세그먼트 5 ASCII</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="499"/>
        <source>Segment 5 Data</source>
        <translation>세그먼트 5 데이터</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="522"/>
        <source>Segment 5 Size</source>
        <translation>세그먼트 5 크기</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="551"/>
        <source>Segment 6</source>
        <translation>세그먼트 6</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="570"/>
        <source>Segment 6 Type</source>
        <translation>세그먼트 6 형식</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="583"/>
        <source>Segment 6 ASCII</source>
        <translation>세그먼트 6 ASCII</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="593"/>
        <source>Segment 6 Data</source>
        <translation>세그먼트 6 데이터</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="616"/>
        <source>Segment 6 Size</source>
        <translation>세그먼트 6 크기</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="645"/>
        <source>Segment 7</source>
        <translation>세그먼트 7</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="664"/>
        <source>Segment 7 Type</source>
        <translation>세그먼트 7 형식</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="677"/>
        <source>Segment 7 ASCII</source>
        <translation>세그먼트 7 ASCII</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="687"/>
        <source>Segment 7 Data</source>
        <translation>세그먼트 7 데이터</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="710"/>
        <source>Segment 7 Size</source>
        <translation>세그먼트 7 크기</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="739"/>
        <source>Segment 8</source>
        <translation>세그먼트 8</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="758"/>
        <source>Segment 8 Type</source>
        <translation>세그먼트 8 형식</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="771"/>
        <source>Segment 8 ASCII</source>
        <translation>세그먼트 8 ASCII</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="781"/>
        <source>Segment 8 Data</source>
        <translation>세그먼트 8 데이터</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="804"/>
        <source>Segment 8 Size</source>
        <translation>세그먼트 8 크기</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="850"/>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <location filename="../resources/frame_editor.ui" line="863"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>FrameInference</name>
    <message>
        <location filename="../src/workbench/frame_segments.cpp" line="116"/>
        <source>%1 constant bytes taken into ARRAY segments: a frame holds 8 segments</source>
        <translation>상수 %1바이트를 ARRAY 세그먼트에 포함함: 프레임은 세그먼트를 8개까지 가짐</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_segments.cpp" line="151"/>
        <source>constant runs longer than 32 bytes split into CONST segments</source>
        <translation>32바이트보다 긴 상수를 CONST 세그먼트로 나눔</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="67"/>
        <source>its Send frame of %1 or more bytes was left out: %2</source>
        <translation>%1바이트 이상의 Send 프레임이 제외됨: %2</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="69"/>
        <source>its Receive frame of %1 or more bytes was left out: %2</source>
        <translation>%1바이트 이상의 Receive 프레임이 제외됨: %2</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="71"/>
        <source>its Send frame of %1 bytes was left out: %2</source>
        <translation>%1바이트의 Send 프레임이 제외됨: %2</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="73"/>
        <source>its Receive frame of %1 bytes was left out: %2</source>
        <translation>%1바이트의 Receive 프레임이 제외됨: %2</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="79"/>
        <source>no room left in the project</source>
        <translation>프로젝트에 남은 자리가 없음</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="105"/>
        <source>only one message of its form, fewer than the %1 that tell a constant from chance</source>
        <translation>같은 형태의 메시지가 하나뿐이며, 상수를 우연과 구별하는 데 필요한 %1개보다 적음</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="108"/>
        <source>only %2 messages of its form, fewer than the %1 that tell a constant from chance</source>
        <translation>같은 형태의 메시지가 %2개뿐이며, 상수를 우연과 구별하는 데 필요한 %1개보다 적음</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="132"/>
        <source>no constant byte that it shares with others</source>
        <translation>다른 메시지와 공유하는 상수 바이트가 없음</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="145"/>
        <source>longer than the %1 bytes a frame holds</source>
        <translation>프레임이 담을 수 있는 %1바이트보다 김</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="349"/>
        <source>answers at once, but is not marked &quot;Immediate Res. Sending&quot;: %1</source>
        <translation>즉시 응답하지만 &quot;Immediate Res. Sending&quot;으로 표시되지 않음: %1</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="351"/>
        <source>is answered at once, but names no answer: %1</source>
        <translation>즉시 응답을 받지만 응답 프레임을 지정하지 않음: %1</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="448"/>
        <source>no bytes</source>
        <translation>바이트 없음</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="450"/>
        <source>taken by more than one proposed frame</source>
        <translation>제안된 프레임 둘 이상이 받음</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_inference.cpp" line="459"/>
        <source>no proposed frame takes it</source>
        <translation>받는 제안 프레임이 없음</translation>
    </message>
    <message>
        <location filename="../src/workbench/capture_traffic.cpp" line="91"/>
        <source>between two ends of the module</source>
        <translation>모듈의 두 끝점 사이의 메시지</translation>
    </message>
    <message>
        <location filename="../src/workbench/capture_traffic.cpp" line="92"/>
        <source>not to or from the module</source>
        <translation>모듈과 주고받은 메시지가 아님</translation>
    </message>
</context>
<context>
    <name>FrameInfo</name>
    <message>
        <location filename="../src/editor/frame_editor_dialog.cpp" line="109"/>
        <location filename="../src/model/frame_info.cpp" line="121"/>
        <location filename="../src/workbench/frame_matcher.cpp" line="243"/>
        <source>Send</source>
        <translation>송신</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor_dialog.cpp" line="110"/>
        <location filename="../src/model/frame_info.cpp" line="123"/>
        <location filename="../src/workbench/frame_matcher.cpp" line="242"/>
        <source>Receive</source>
        <translation>수신</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="53"/>
        <source>            -  Add  -</source>
        <translation>            -  추가  -</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="113"/>
        <source>%1 byte</source>
        <translation>%1 바이트</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="128"/>
        <source>, %1byte</source>
        <translation>, %1바이트</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="132"/>
        <source>, Immediate Response Sending</source>
        <translation>, 즉시 응답 송신</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="133"/>
        <source>, Sending Area:%1</source>
        <translation>, 송신 영역:%1</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="138"/>
        <source> ,Immediate Response:%1</source>
        <translation> , 즉시 응답:%1</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="140"/>
        <source>, Receiving Area:%1</source>
        <translation>, 수신 영역:%1</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="147"/>
        <source>Frame Information[%1:%2]</source>
        <translation>프레임 정보[%1:%2]</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="175"/>
        <source>Frame Information</source>
        <translation>프레임 정보</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="190"/>
        <location filename="../src/model/frame_info.cpp" line="198"/>
        <source>variable</source>
        <translation>가변</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="199"/>
        <location filename="../src/print/project_report.cpp" line="167"/>
        <source>%1 bytes</source>
        <translation>%1 바이트</translation>
    </message>
    <message>
        <location filename="../src/model/frame_info.cpp" line="207"/>
        <source>Bytes: %1 = %2</source>
        <translation>바이트: %1 = %2</translation>
    </message>
</context>
<context>
    <name>FrameMatcher</name>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="20"/>
        <source>ASCII Conversion is set in this group: the data was taken as received</source>
        <translation>이 그룹은 ASCII 변환이 설정되어 있습니다: 데이터는 받은 그대로 비교했습니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="189"/>
        <source>1 byte</source>
        <translation>1바이트</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="190"/>
        <source>%1 bytes</source>
        <translation>%1바이트</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="210"/>
        <source>segment %1 %2</source>
        <translation>세그먼트 %1 %2</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="213"/>
        <source>segment %1</source>
        <translation>세그먼트 %1</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="217"/>
        <source>%1: the byte at offset %2 is %3, the frame has %4</source>
        <translation>%1: 오프셋 %2의 바이트가 %3이지만 프레임은 %4입니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="222"/>
        <source>%1 needs %2 at offset %3, the message has %4 left</source>
        <translation>%1에는 오프셋 %3에서 %2가 필요하지만 메시지에는 %4 남아 있습니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="224"/>
        <source>1 byte or more</source>
        <translation>1바이트 이상</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="226"/>
        <source>none</source>
        <translation>0바이트</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="228"/>
        <source>%1 left over at offset %2 after %3</source>
        <translation>%3 뒤 오프셋 %2에서 %1가 남습니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="232"/>
        <source>the frame has no segment</source>
        <translation>프레임에 세그먼트가 없습니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="233"/>
        <source>segments follow a variable length, so the frame takes no message</source>
        <translation>가변 길이 뒤에 세그먼트가 있어 이 프레임은 어떤 메시지도 받지 않습니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="240"/>
        <source>%1 / %2 (%3)</source>
        <translation>%1 / %2 (%3)</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="268"/>
        <source>%1 longer than the frame: %2 against %3</source>
        <translation>프레임보다 %1 깁니다: %2 대 %3</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="269"/>
        <source>%1 shorter than the frame: %2 against %3</source>
        <translation>프레임보다 %1 짧습니다: %2 대 %3</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="273"/>
        <source>%1 shorter than the frame&apos;s least: %2 against %3</source>
        <translation>프레임의 최소 길이보다 %1 짧습니다: %2 대 %3</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="287"/>
        <source>ends with %1, the frame expects %2</source>
        <translation>%1(으)로 끝나지만 프레임은 %2을(를) 기대합니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="289"/>
        <source>is empty, the frame expects %1</source>
        <translation>비어 있지만 프레임은 %1을(를) 기대합니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="302"/>
        <source>  segment %1  %2  offset %3  length %4</source>
        <translation>  세그먼트 %1  %2  오프셋 %3  길이 %4</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="308"/>
        <source>  area %1: %2 ARRAY byte</source>
        <translation>  영역 %1: ARRAY %2바이트</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="309"/>
        <source>  area %1: %2 ARRAY bytes</source>
        <translation>  영역 %1: ARRAY %2바이트</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="312"/>
        <source> from %MB%1</source>
        <translation>, %MB%1부터</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="323"/>
        <source>no frame matches; closest: %1: %2</source>
        <translation>맞는 프레임이 없습니다. 가장 가까운 프레임: %1: %2</translation>
    </message>
    <message>
        <location filename="../src/workbench/frame_matcher.cpp" line="330"/>
        <source>no frame matches; the project has no frame to try</source>
        <translation>맞는 프레임이 없습니다. 프로젝트에 비교할 프레임이 없습니다</translation>
    </message>
</context>
<context>
    <name>FramesFromCaptureDialog</name>
    <message>
        <location filename="../resources/frames_from_capture.ui" line="9"/>
        <source>Frames from Capture</source>
        <translation>캡처에서 프레임 만들기</translation>
    </message>
    <message>
        <location filename="../resources/frames_from_capture.ui" line="16"/>
        <source>&amp;Capture:</source>
        <translation>캡처(&amp;C):</translation>
    </message>
    <message>
        <location filename="../resources/frames_from_capture.ui" line="27"/>
        <source>&amp;Open Capture...</source>
        <translation>캡처 열기(&amp;O)...</translation>
    </message>
    <message>
        <location filename="../resources/frames_from_capture.ui" line="32"/>
        <source>&amp;Module:</source>
        <translation>모듈(&amp;M):</translation>
    </message>
    <message>
        <location filename="../resources/frames_from_capture.ui" line="43"/>
        <source>&amp;Propose Frames</source>
        <translation>프레임 제안(&amp;P)</translation>
    </message>
    <message>
        <location filename="../resources/frames_from_capture.ui" line="51"/>
        <source>Frame</source>
        <translation>프레임</translation>
    </message>
    <message>
        <location filename="../resources/frames_from_capture.ui" line="52"/>
        <source>Messages</source>
        <translation>메시지</translation>
    </message>
    <message>
        <location filename="../resources/frames_from_capture.ui" line="53"/>
        <source>Notes</source>
        <translation>비고</translation>
    </message>
</context>
<context>
    <name>Groups</name>
    <message>
        <location filename="../src/app/group_commands.cpp" line="30"/>
        <source>Editing Error : Can&apos;t add group!</source>
        <translation>편집 오류 : 그룹을 추가할 수 없습니다!</translation>
    </message>
    <message>
        <location filename="../src/app/group_commands.cpp" line="80"/>
        <source>Delete selected group[%1]?</source>
        <translation>선택한 그룹[%1]을(를) 삭제하시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/app/group_commands.cpp" line="91"/>
        <source>There is no selected frame.</source>
        <translation>선택한 프레임이 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/app/group_commands.cpp" line="100"/>
        <source>Delete selected frame[%1]?</source>
        <translation>선택한 프레임[%1]을(를) 삭제하시겠습니까?</translation>
    </message>
</context>
<context>
    <name>Link</name>
    <message>
        <location filename="../src/link/link_fault.cpp" line="12"/>
        <source>Connection is completed.</source>
        <translation>접속이 완료되었습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="185"/>
        <source>Connect</source>
        <translation>접속</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="171"/>
        <source>Disconnect</source>
        <translation>접속 해제</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="172"/>
        <source>Disconnection is completed.</source>
        <translation>접속 해제가 완료되었습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="174"/>
        <source>Disconnct</source>
        <translation>접속 해제</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="175"/>
        <source>Disconnection is not completed.</source>
        <translation>접속 해제가 완료되지 않았습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/connection.cpp" line="86"/>
        <source>COM Port</source>
        <translation>COM 포트</translation>
    </message>
    <message>
        <location filename="../src/link/connection.cpp" line="89"/>
        <source>The port is open: the CPU link holds it.</source>
        <translation>포트가 열려 있습니다: CPU 링크가 사용 중입니다.</translation>
    </message>
    <message>
        <location filename="../src/link/connection.cpp" line="102"/>
        <source>The port opens.</source>
        <translation>포트가 열립니다.</translation>
    </message>
    <message>
        <location filename="../src/link/connection.cpp" line="104"/>
        <location filename="../src/link/link_fault.cpp" line="130"/>
        <source>SET COMM STATE Error</source>
        <translation>SET COMM STATE 오류</translation>
    </message>
    <message>
        <location filename="../src/link/connection.cpp" line="93"/>
        <location filename="../src/link/connection.cpp" line="105"/>
        <location filename="../src/link/link_fault.cpp" line="127"/>
        <source>Can&apos;t open port</source>
        <translation>포트를 열 수 없습니다</translation>
    </message>
    <message>
        <location filename="../src/link/connection.cpp" line="97"/>
        <source>no device is bound to this entry</source>
        <translation>이 항목에 연결된 장치가 없습니다</translation>
    </message>
    <message>
        <location filename="../src/link/cpu_connection.cpp" line="23"/>
        <source>CPU : Single</source>
        <translation>CPU : 단일</translation>
    </message>
    <message>
        <location filename="../src/link/cpu_connection.cpp" line="25"/>
        <source>CPU : Redundancy-A</source>
        <translation>CPU : 이중화-A</translation>
    </message>
    <message>
        <location filename="../src/link/cpu_connection.cpp" line="27"/>
        <source>CPU : Redundancy-B</source>
        <translation>CPU : 이중화-B</translation>
    </message>
    <message>
        <location filename="../src/link/exchange.cpp" line="13"/>
        <source>No Response</source>
        <translation>응답 없음</translation>
    </message>
    <message>
        <location filename="../src/link/exchange.cpp" line="14"/>
        <source>Time Out Error.</source>
        <translation>타임아웃 오류입니다.</translation>
    </message>
    <message>
        <location filename="../src/link/exchange.cpp" line="15"/>
        <source>Communication Error</source>
        <translation>통신 오류</translation>
    </message>
    <message>
        <location filename="../src/link/exchange.cpp" line="17"/>
        <source>DEVICE: the device is no longer available</source>
        <translation>장치: 장치를 더 이상 사용할 수 없습니다</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="20"/>
        <source>Response ACK</source>
        <translation>ACK 응답</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="21"/>
        <source>Response NAK</source>
        <translation>NAK 응답</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="133"/>
        <source>System Error</source>
        <translation>시스템 오류</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="144"/>
        <source>&apos;Y(y)&apos;: no response!!</source>
        <translation>&apos;Y(y)&apos;: 응답이 없습니다!!</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="145"/>
        <source>&apos;Z(z)&apos;: no response!!</source>
        <translation>&apos;Z(z)&apos;: 응답이 없습니다!!</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="147"/>
        <source>BCC isn&apos;t coincident!!</source>
        <translation>BCC가 일치하지 않습니다!!</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="149"/>
        <source>EOT : No response!!</source>
        <translation>EOT : 응답이 없습니다!!</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="155"/>
        <source>Response Error</source>
        <translation>응답 오류</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="156"/>
        <source>Unknown Response !!</source>
        <translation>알 수 없는 응답입니다 !!</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="32"/>
        <source>Error Message 0x01 occured </source>
        <translation>오류 메시지 0x01이 발생했습니다 </translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="34"/>
        <source>Error Message 0x02 occured </source>
        <translation>오류 메시지 0x02가 발생했습니다 </translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="36"/>
        <source>Error Message 0x03 occured </source>
        <translation>오류 메시지 0x03이 발생했습니다 </translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="38"/>
        <source>NAK occured !!</source>
        <translation>NAK가 발생했습니다 !!</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="153"/>
        <source>EOT : No response !!</source>
        <translation>EOT : 응답이 없습니다 !!</translation>
    </message>
    <message>
        <location filename="../src/online/online_dialogs.cpp" line="31"/>
        <location filename="../src/online/online_dialogs.cpp" line="36"/>
        <source>Compare with Module</source>
        <translation>모듈과 비교</translation>
    </message>
    <message>
        <location filename="../src/online/online_dialogs.cpp" line="36"/>
        <source>Verify</source>
        <translation>검증</translation>
    </message>
    <message>
        <location filename="../src/online/online_dialogs.cpp" line="38"/>
        <source>The module does not hold what was written (project -&gt; module):</source>
        <translation>모듈에 쓴 내용과 다릅니다 (프로젝트 -&gt; 모듈):</translation>
    </message>
    <message>
        <location filename="../src/online/online_dialogs.cpp" line="39"/>
        <source>The module differs from the project (project -&gt; module):</source>
        <translation>모듈이 프로젝트와 다릅니다 (프로젝트 -&gt; 모듈):</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="13"/>
        <source>Completed.</source>
        <translation>완료되었습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="18"/>
        <source>A transfer is running. Cancel it and close?</source>
        <translation>전송 중입니다. 전송을 취소하고 닫으시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="19"/>
        <source>Waiting for the PLC…</source>
        <translation>PLC를 기다리는 중…</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="14"/>
        <source>Completed. Verified.</source>
        <translation>완료되었습니다. 검증되었습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="21"/>
        <source>The module holds the same configuration.</source>
        <translation>모듈의 설정이 프로젝트와 같습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="158"/>
        <source>Unknown Response</source>
        <translation>알 수 없는 응답</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="160"/>
        <source>BCC is incorrect. </source>
        <translation>BCC가 올바르지 않습니다. </translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="235"/>
        <source>Switch the link type to %1?</source>
        <translation>링크 형식을 %1(으)로 바꾸시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="116"/>
        <source>The module holds a %1 configuration; the editor is set to %2.</source>
        <translation>모듈에는 %1 설정이 있고, 편집기는 %2(으)로 설정되어 있습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="137"/>
        <source>Time Out Error</source>
        <translation>타임아웃 오류</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="220"/>
        <source>Write basic parameters?</source>
        <translation>기본 파라미터를 모듈에 쓰시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="222"/>
        <source>Write frame data?</source>
        <translation>프레임 데이터를 모듈에 쓰시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="223"/>
        <source>Write basic parameters and frame data?</source>
        <translation>기본 파라미터와 프레임 데이터를 모듈에 쓰시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="228"/>
        <source>Write</source>
        <translation>모듈에 쓰기</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="181"/>
        <source>Transfer Basic Parameters</source>
        <translation>기본 파라미터 전송</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="182"/>
        <source>Transfer Frame Data</source>
        <translation>프레임 데이터 전송</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="213"/>
        <source>Read basic parameters?</source>
        <translation>기본 파라미터를 모듈에서 읽으시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="215"/>
        <source>Read frame data?</source>
        <translation>프레임 데이터를 모듈에서 읽으시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="216"/>
        <source>Read basic parameters and frame data?</source>
        <translation>기본 파라미터와 프레임 데이터를 모듈에서 읽으시겠습니까?</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="217"/>
        <source>Read</source>
        <translation>모듈에서 읽기</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="196"/>
        <source>Receive Basic Parameters</source>
        <translation>기본 파라미터 수신</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="198"/>
        <source>Receive Frame Data</source>
        <translation>프레임 데이터 수신</translation>
    </message>
</context>
<context>
    <name>LinkTypeDialog</name>
    <message>
        <location filename="../resources/link_type.ui" line="15"/>
        <source>Kora Editor</source>
        <translation>Kora Editor</translation>
    </message>
    <message>
        <location filename="../resources/link_type.ui" line="30"/>
        <location filename="../resources/link_type.ui" line="38"/>
        <source>TYPE</source>
        <translation>형식</translation>
    </message>
    <message>
        <location filename="../resources/link_type.ui" line="59"/>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <location filename="../resources/link_type.ui" line="75"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="195"/>
        <source>Move the frame to group:</source>
        <translation>프레임을 옮길 그룹:</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="32"/>
        <source>&amp;File</source>
        <translation>파일(&amp;F)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="33"/>
        <source>&amp;New</source>
        <translation>새로 만들기(&amp;N)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="34"/>
        <source>&amp;Open...</source>
        <translation>열기(&amp;O)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="36"/>
        <source>&amp;Save</source>
        <translation>저장(&amp;S)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="37"/>
        <source>Save &amp;As...</source>
        <translation>다른 이름으로 저장(&amp;A)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="40"/>
        <source>&amp;Print...</source>
        <translation>인쇄(&amp;P)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="41"/>
        <source>Print Pre&amp;view...</source>
        <translation>인쇄 미리 보기(&amp;V)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="42"/>
        <source>&amp;Export PDF...</source>
        <translation>PDF로 내보내기(&amp;E)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="44"/>
        <source>Select &amp;TYPE</source>
        <translation>형식 선택(&amp;T)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="46"/>
        <source>E&amp;xit</source>
        <translation>끝내기(&amp;X)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="47"/>
        <source>&amp;Edit</source>
        <translation>편집(&amp;E)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="49"/>
        <source>&amp;Undo</source>
        <translation>실행 취소(&amp;U)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="50"/>
        <source>&amp;Redo</source>
        <translation>다시 실행(&amp;R)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="52"/>
        <source>Cu&amp;t</source>
        <translation>잘라내기(&amp;T)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="53"/>
        <source>&amp;Copy</source>
        <translation>복사(&amp;C)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="54"/>
        <source>&amp;Paste</source>
        <translation>붙여넣기(&amp;P)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="55"/>
        <source>&amp;Duplicate</source>
        <translation>복제(&amp;D)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="56"/>
        <source>&amp;Move Frame to Group...</source>
        <translation>프레임을 그룹으로 이동(&amp;M)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="57"/>
        <source>Move &amp;Up</source>
        <translation>위로 이동(&amp;U)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="58"/>
        <source>Move Do&amp;wn</source>
        <translation>아래로 이동(&amp;W)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="60"/>
        <source>&amp;Find...</source>
        <translation>찾기(&amp;F)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="61"/>
        <source>Find &amp;Next</source>
        <translation>다음 찾기(&amp;N)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="64"/>
        <source>&amp;Basic Parameters...</source>
        <translation>기본 파라미터(&amp;B)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="65"/>
        <source>O&amp;nline</source>
        <translation>온라인(&amp;N)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="66"/>
        <source>&amp;Connect</source>
        <translation>접속(&amp;C)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="67"/>
        <source>&amp;Disconnect</source>
        <translation>접속 해제(&amp;D)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="68"/>
        <source>&amp;Read...</source>
        <translation>모듈에서 읽기(&amp;R)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="69"/>
        <source>&amp;Write...</source>
        <translation>모듈에 쓰기(&amp;W)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="70"/>
        <source>Co&amp;mpare with Module...</source>
        <translation>모듈과 비교(&amp;M)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="72"/>
        <source>&amp;Setting Remote</source>
        <translation>리모트 설정(&amp;S)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="73"/>
        <source>&amp;Tools</source>
        <translation>도구(&amp;T)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="74"/>
        <source>&amp;Test Frames...</source>
        <translation>프레임 시험(&amp;T)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="75"/>
        <source>&amp;Check Project</source>
        <translation>프로젝트 점검(&amp;C)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="77"/>
        <source>&amp;Frames from Capture...</source>
        <translation>캡처에서 프레임 만들기(&amp;F)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="81"/>
        <source>&amp;Manual</source>
        <translation>설명서(&amp;M)</translation>
    </message>
    <message>
        <location filename="../src/app/main_window.cpp" line="200"/>
        <source>The manual is not installed (kora-editor/manual).</source>
        <translation>설명서가 설치되어 있지 않습니다 (kora-editor/manual).</translation>
    </message>
    <message>
        <location filename="../src/app/main_window.cpp" line="206"/>
        <source>No browser opened the manual.</source>
        <translation>설명서를 연 브라우저가 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="76"/>
        <source>&amp;Emulate Module...</source>
        <translation>모듈 에뮬레이션(&amp;E)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="78"/>
        <source>&amp;Option</source>
        <translation>옵션(&amp;O)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="79"/>
        <source>&amp;Port...</source>
        <translation>포트(&amp;P)...</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="80"/>
        <source>&amp;Help</source>
        <translation>도움말(&amp;H)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="83"/>
        <source>&amp;About Kora Editor...</source>
        <translation>Kora Editor 정보(&amp;A)...</translation>
    </message>
    <message>
        <location filename="../src/app/project_view.cpp" line="23"/>
        <source>FRAME %1 / %2 bytes</source>
        <translation>프레임 %1 / %2 바이트</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="144"/>
        <source>The settings file could not be written.</source>
        <translation>설정 파일을 쓸 수 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="148"/>
        <source>The language changes at the next start.</source>
        <translation>언어는 다음에 시작할 때 바뀝니다.</translation>
    </message>
    <message>
        <location filename="../src/app/print_menu_commands.cpp" line="34"/>
        <source>Export PDF</source>
        <translation>PDF로 내보내기</translation>
    </message>
    <message>
        <location filename="../src/app/print_menu_commands.cpp" line="35"/>
        <location filename="../src/print/print_view.cpp" line="79"/>
        <source>[%1] %2</source>
        <translation>[%1] %2</translation>
    </message>
</context>
<context>
    <name>MainWindowForm</name>
    <message>
        <location filename="../resources/main_window.ui" line="15"/>
        <source>Kora Editor</source>
        <translation>Kora Editor</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="27"/>
        <location filename="../resources/main_window.ui" line="74"/>
        <source>Group</source>
        <translation>그룹</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="40"/>
        <source>Frame List</source>
        <translation>프레임 목록</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="53"/>
        <source>Frame Information</source>
        <translation>프레임 정보</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="71"/>
        <source>The groups of the project; the frame lists show the selected group</source>
        <translation>프로젝트의 그룹. 프레임 목록에는 선택한 그룹이 표시됩니다</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="108"/>
        <source>Add</source>
        <translation>추가</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="121"/>
        <source>Delete</source>
        <translation>삭제</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="134"/>
        <source>Edit</source>
        <translation>편집</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="150"/>
        <source>Receive :</source>
        <translation>수신 :</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="155"/>
        <source>The Receive frames of the selected group; Enter or Insert edits, Delete deletes</source>
        <translation>선택한 그룹의 수신 프레임. Enter나 Insert로 편집, Delete로 삭제합니다</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="158"/>
        <source>Receive Frames</source>
        <translation>수신 프레임</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="182"/>
        <source>Send :</source>
        <translation>송신 :</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="187"/>
        <source>The Send frames of the selected group; Enter or Insert edits, Delete deletes</source>
        <translation>선택한 그룹의 송신 프레임. Enter나 Insert로 편집, Delete로 삭제합니다</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="190"/>
        <source>Send Frames</source>
        <translation>송신 프레임</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="216"/>
        <source>The segments of the selected frame</source>
        <translation>선택한 프레임의 세그먼트</translation>
    </message>
    <message>
        <location filename="../resources/main_window.ui" line="219"/>
        <source>Segments</source>
        <translation>세그먼트</translation>
    </message>
</context>
<context>
    <name>MessageText</name>
    <message>
        <location filename="../src/workbench/message_text.cpp" line="71"/>
        <source>%1 is the ASCII notation, not HEX</source>
        <translation>%1은(는) HEX가 아니라 ASCII 표기입니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/message_text.cpp" line="78"/>
        <source>no HEX pairs</source>
        <translation>HEX 쌍이 없습니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/message_text.cpp" line="82"/>
        <source>an odd number of HEX digits</source>
        <translation>HEX 숫자의 개수가 홀수입니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/message_text.cpp" line="83"/>
        <source>not HEX pairs</source>
        <translation>HEX 쌍이 아닙니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/message_text.cpp" line="92"/>
        <source>not the ASCII notation (such as A[CR][LF])</source>
        <translation>ASCII 표기(예: A[CR][LF])가 아닙니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/message_text.cpp" line="96"/>
        <source>no bytes</source>
        <translation>바이트가 없습니다</translation>
    </message>
</context>
<context>
    <name>ModuleImage</name>
    <message>
        <location filename="../src/image/module_image.cpp" line="170"/>
        <source>Editing Error : Frame data is too large! It needs %1 bytes, but a module image holds at most %2 bytes.</source>
        <translation>편집 오류 : 프레임 데이터가 너무 큽니다! %1 바이트가 필요하지만 모듈 이미지에는 최대 %2 바이트까지만 들어갑니다.</translation>
    </message>
    <message>
        <location filename="../src/image/module_image.cpp" line="372"/>
        <source>This file is invalid!</source>
        <translation>올바른 파일이 아닙니다!</translation>
    </message>
    <message>
        <location filename="../src/image/module_image.cpp" line="380"/>
        <source>Different file version!</source>
        <translation>파일 버전이 다릅니다!</translation>
    </message>
    <message>
        <location filename="../src/image/module_image.cpp" line="389"/>
        <source>File[Para] CheckSum Error!</source>
        <translation>파일[파라미터] 체크섬 오류!</translation>
    </message>
    <message>
        <location filename="../src/image/module_image.cpp" line="469"/>
        <source>the module sent no data</source>
        <translation>모듈이 데이터를 보내지 않았습니다</translation>
    </message>
    <message>
        <location filename="../src/image/module_image.cpp" line="470"/>
        <source>the block does not begin with its name</source>
        <translation>블록이 블록 이름으로 시작하지 않습니다</translation>
    </message>
    <message>
        <location filename="../src/image/module_image.cpp" line="477"/>
        <source>only %1 bytes</source>
        <translation>%1바이트뿐입니다</translation>
    </message>
    <message>
        <location filename="../src/image/module_image.cpp" line="480"/>
        <source>length %1, %2 bytes read</source>
        <translation>길이 %1, 읽은 바이트 %2</translation>
    </message>
    <message>
        <location filename="../src/image/module_image.cpp" line="495"/>
        <source>checksum %1, expected %2</source>
        <translation>체크섬 %1, 기대값 %2</translation>
    </message>
    <message>
        <location filename="../src/image/module_image.cpp" line="501"/>
        <source>a record lies outside the block</source>
        <translation>레코드가 블록 밖에 있습니다</translation>
    </message>
    <message>
        <location filename="../src/image/module_image.cpp" line="516"/>
        <source>File CheckSum Error!</source>
        <translation>파일 체크섬 오류!</translation>
    </message>
</context>
<context>
    <name>Names</name>
    <message>
        <location filename="../src/model/name_check.cpp" line="18"/>
        <source>Editig Error : Group Name is invalid!</source>
        <translation>편집 오류 : 그룹 이름이 올바르지 않습니다!</translation>
    </message>
    <message>
        <location filename="../src/model/name_check.cpp" line="19"/>
        <source>Editig Error : Frame Name is invalid!</source>
        <translation>편집 오류 : 프레임 이름이 올바르지 않습니다!</translation>
    </message>
    <message>
        <location filename="../src/model/name_check.cpp" line="41"/>
        <source>Editig Error : This Group Name is already exist!</source>
        <translation>편집 오류 : 이미 있는 그룹 이름입니다!</translation>
    </message>
    <message>
        <location filename="../src/model/name_check.cpp" line="42"/>
        <source>Editig Error : This Frame Name is already exist!</source>
        <translation>편집 오류 : 이미 있는 프레임 이름입니다!</translation>
    </message>
</context>
<context>
    <name>OnlineMenu</name>
    <message>
        <location filename="../src/app/online_menu_commands.cpp" line="64"/>
        <source>Nothing was read; the project was not changed.</source>
        <translation>읽은 것이 없습니다. 프로젝트는 바뀌지 않았습니다.</translation>
    </message>
</context>
<context>
    <name>Port</name>
    <message>
        <location filename="../src/port/network_port.cpp" line="71"/>
        <source>%1: a network port is written rfc2217://HOST:PORT or tcp://HOST:PORT</source>
        <translation>%1: 네트워크 포트는 rfc2217://HOST:PORT 또는 tcp://HOST:PORT로 씁니다</translation>
    </message>
    <message>
        <location filename="../src/port/network_port.cpp" line="91"/>
        <source>%1: %2 closed the connection at once (is another client connected to it?)</source>
        <translation>%1: %2이(가) 연결을 바로 끊었습니다 (다른 클라이언트가 연결되어 있습니까?)</translation>
    </message>
    <message>
        <location filename="../src/port/network_port.cpp" line="180"/>
        <source>the server closed the connection</source>
        <translation>서버가 연결을 끊었습니다</translation>
    </message>
    <message>
        <location filename="../src/port/network_port.cpp" line="181"/>
        <source>the connection was lost (%1)</source>
        <translation>연결이 끊어졌습니다 (%1)</translation>
    </message>
    <message>
        <location filename="../src/port/network_port.cpp" line="185"/>
        <source>nothing came back; over raw TCP the server sets the line, and it must be set to %1 baud, 8 data bits, no parity, 1 stop bit</source>
        <translation>응답이 없습니다. raw TCP에서는 서버가 회선을 설정하며, %1 baud, 데이터 8비트, 패리티 없음, 정지 1비트로 설정되어 있어야 합니다</translation>
    </message>
    <message>
        <location filename="../src/port/network_port.cpp" line="191"/>
        <source>the server has sent nothing since the connection opened</source>
        <translation>연결된 뒤 서버가 아무것도 보내지 않았습니다</translation>
    </message>
    <message>
        <location filename="../src/port/network_port.cpp" line="219"/>
        <source>%1: the name %2 does not resolve</source>
        <translation>%1: 이름 %2을(를) 찾을 수 없습니다</translation>
    </message>
    <message>
        <location filename="../src/port/network_port.cpp" line="222"/>
        <source>%1: %2 refused the connection (no server listens there)</source>
        <translation>%1: %2이(가) 연결을 거부했습니다 (그곳에서 대기 중인 서버가 없습니다)</translation>
    </message>
    <message>
        <location filename="../src/port/network_port.cpp" line="227"/>
        <source>%1: %2 did not answer within %3 s</source>
        <translation>%1: %2이(가) %3초 안에 응답하지 않았습니다</translation>
    </message>
    <message>
        <location filename="../src/port/network_port.cpp" line="309"/>
        <source>%1: the server does not take line settings (no RFC 2217); use tcp:// with the server set to %2 baud</source>
        <translation>%1: 서버가 회선 설정을 받지 않습니다 (RFC 2217 없음). 서버를 %2 baud로 설정하고 tcp://를 사용하십시오</translation>
    </message>
    <message>
        <location filename="../src/port/network_port.cpp" line="316"/>
        <source>%1: the server set the line to %2 baud instead of %3</source>
        <translation>%1: 서버가 회선을 %3 대신 %2 baud로 설정했습니다</translation>
    </message>
    <message>
        <location filename="../src/port/serial_port.cpp" line="56"/>
        <source> (process %1 of the user &apos;%2&apos; holds the device, by the lock file %3)</source>
        <translation> (사용자 &apos;%2&apos;의 프로세스 %1이(가) 잠금 파일 %3(으)로 장치를 잡고 있습니다)</translation>
    </message>
    <message>
        <location filename="../src/port/serial_port.cpp" line="60"/>
        <source> (the lock file %1, left by process %2 of the user &apos;%3&apos;, which has ended, holds the device; that user or root must remove it)</source>
        <translation> (사용자 &apos;%3&apos;의 끝난 프로세스 %2이(가) 남긴 잠금 파일 %1이(가) 장치를 잡고 있습니다. 그 사용자나 root가 지워야 합니다)</translation>
    </message>
    <message>
        <location filename="../src/port/serial_port.cpp" line="72"/>
        <source>no such device</source>
        <translation>장치가 없습니다</translation>
    </message>
    <message>
        <location filename="../src/port/serial_port.cpp" line="75"/>
        <source>permission denied</source>
        <translation>권한이 없습니다</translation>
    </message>
    <message>
        <location filename="../src/port/serial_port.cpp" line="83"/>
        <source> (the user must belong to the group &apos;%1&apos; that owns the device, usually dialout; log in again after joining it)</source>
        <translation> (사용자는 장치를 소유한 그룹 &apos;%1&apos;(보통 dialout)에 속해야 합니다. 그룹에 가입한 뒤 다시 로그인하십시오)</translation>
    </message>
    <message>
        <location filename="../src/port/serial_port.cpp" line="88"/>
        <source> (the device may be in use by another program)</source>
        <translation> (다른 프로그램이 장치를 사용 중일 수 있습니다)</translation>
    </message>
    <message>
        <location filename="../src/port/serial_port.cpp" line="128"/>
        <source>%1: the line speed %2 cannot be set (%3)</source>
        <translation>%1: 통신 속도 %2을(를) 설정할 수 없습니다 (%3)</translation>
    </message>
    <message>
        <location filename="../src/link/connection.cpp" line="94"/>
        <location filename="../src/port/port_lock.cpp" line="333"/>
        <source>%1: the line is in use by %2</source>
        <translation>%1: %2이(가) 회선을 사용 중입니다</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="175"/>
        <source>a folder</source>
        <translation>폴더</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="176"/>
        <source>a symbolic link</source>
        <translation>심볼릭 링크</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="177"/>
        <source>a FIFO</source>
        <translation>FIFO</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="178"/>
        <source>a socket</source>
        <translation>소켓</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="179"/>
        <source>a device</source>
        <translation>장치</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="189"/>
        <source>%1: the line&apos;s lock file %2 is not a regular file but %3 of the user %4; it must be removed before the line can be used</source>
        <translation>%1: 회선의 잠금 파일 %2은(는) 일반 파일이 아니라 사용자 %4의 %3입니다. 회선을 사용하려면 먼저 지워야 합니다</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="194"/>
        <source>%1: the line&apos;s lock file %2 cannot be opened (%3)</source>
        <translation>%1: 회선의 잠금 파일 %2을(를) 열 수 없습니다 (%3)</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="219"/>
        <location filename="../src/port/port_lock.cpp" line="223"/>
        <source>another program</source>
        <translation>다른 프로그램</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="228"/>
        <source>process %1</source>
        <translation>프로세스 %1</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="229"/>
        <source>process %1 (%2)</source>
        <translation>프로세스 %1 (%2)</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="384"/>
        <source>it is not a folder</source>
        <translation>폴더가 아닙니다</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="386"/>
        <source>this user cannot make files in it (%1)</source>
        <translation>이 사용자는 그 안에 파일을 만들 수 없습니다 (%1)</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="388"/>
        <source>the lock folder %1 (KORA_LOCK_DIR) cannot be used: %2</source>
        <translation>잠금 폴더 %1 (KORA_LOCK_DIR)을(를) 사용할 수 없습니다: %2</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="430"/>
        <source>%1: the line cannot be locked (%2)</source>
        <translation>%1: 회선을 잠글 수 없습니다 (%2)</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="437"/>
        <source>%1: the line is in use by %2; waiting for it was cancelled</source>
        <translation>%1: %2이(가) 회선을 사용 중입니다. 기다리기가 취소되었습니다</translation>
    </message>
    <message>
        <location filename="../src/port/port_lock.cpp" line="440"/>
        <source>%1: the line is in use by %2; gave up after waiting %3 for it</source>
        <translation>%1: %2이(가) 회선을 사용 중입니다. %3 동안 기다린 뒤 포기했습니다</translation>
    </message>
    <message>
        <location filename="../src/online/lock_wait_dialog.cpp" line="12"/>
        <source>Waiting until it is free…</source>
        <translation>회선이 비기를 기다리는 중…</translation>
    </message>
</context>
<context>
    <name>PreviewDialog</name>
    <message>
        <location filename="../resources/preview.ui" line="14"/>
        <source>Preview</source>
        <translation>미리 보기</translation>
    </message>
</context>
<context>
    <name>PrintPreview</name>
    <message>
        <location filename="../src/print/print_view.cpp" line="188"/>
        <source>Print Preview</source>
        <translation>인쇄 미리 보기</translation>
    </message>
    <message>
        <location filename="../src/print/print_view.cpp" line="193"/>
        <source>&amp;Export PDF...</source>
        <translation>PDF로 내보내기(&amp;E)...</translation>
    </message>
    <message>
        <location filename="../src/print/print_view.cpp" line="195"/>
        <source>Export the report as PDF</source>
        <translation>보고서를 PDF로 내보내기</translation>
    </message>
</context>
<context>
    <name>PrintingDialog</name>
    <message>
        <location filename="../resources/printing.ui" line="6"/>
        <source>Kora Editor</source>
        <translation>Kora Editor</translation>
    </message>
    <message>
        <location filename="../resources/printing.ui" line="12"/>
        <source>Printing...</source>
        <translation>인쇄 중...</translation>
    </message>
    <message>
        <location filename="../resources/printing.ui" line="31"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>ProjectCheck</name>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="106"/>
        <source>%1... (%2 bytes)</source>
        <translation>%1... (%2바이트)</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="112"/>
        <source>from %MB%1 on</source>
        <translation>%MB%1부터 끝까지</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="114"/>
        <source>%MB%1 (1 byte)</source>
        <translation>%MB%1 (1바이트)</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="115"/>
        <source>%MB%1..%MB%2 (%3 bytes)</source>
        <translation>%MB%1..%MB%2 (%3바이트)</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="123"/>
        <source>%1/%2 (%3, %4 or more ARRAY bytes)</source>
        <translation>%1/%2 (%3, ARRAY %4바이트 이상)</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="124"/>
        <source>%1/%2 (%3, %4 ARRAY byte)</source>
        <translation>%1/%2 (%3, ARRAY %4바이트)</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="125"/>
        <source>%1/%2 (%3, %4 ARRAY bytes)</source>
        <translation>%1/%2 (%3, ARRAY %4바이트)</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="158"/>
        <source>Receive frames %1 and %2 write to the same bytes %3</source>
        <translation>수신 프레임 %1와(과) %2가 같은 바이트 %3에 씁니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="178"/>
        <source>Receive frames %1 and %2 may overlap %3, by a variable length</source>
        <translation>수신 프레임 %1와(과) %2가 가변 길이 때문에 %3에서 겹칠 수 있습니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="206"/>
        <source>the group name %1 is given %2 times: groups %3 in table order</source>
        <translation>그룹 이름 %1이(가) %2번 쓰였습니다: 테이블 순서로 그룹 %3</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="212"/>
        <source>group %1: the frame name %2 is given %3 times: slots %4</source>
        <translation>그룹 %1: 프레임 이름 %2이(가) %3번 쓰였습니다: 슬롯 %4</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="216"/>
        <source>group %1: the frame name %2 is given %3 times: slots %4; an immediate response %2 is the frame in slot %5, the last, as the module takes it</source>
        <translation>그룹 %1: 프레임 이름 %2이(가) %3번 쓰였습니다: 슬롯 %4. 즉시 응답 %2은(는) 모듈이 쓰는 대로 마지막인 슬롯 %5의 프레임입니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="240"/>
        <source>group %1: Send frame %2 is for immediate response sending, but a later frame of its name answers in its place</source>
        <translation>그룹 %1: 송신 프레임 %2은(는) 즉시 응답 송신용이지만, 같은 이름의 뒤 프레임이 대신 응답합니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="243"/>
        <source>group %1: Send frame %2 is for immediate response sending, but no Receive frame names it</source>
        <translation>그룹 %1: 송신 프레임 %2는 즉시 응답 송신용이지만 이를 지정한 수신 프레임이 없습니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="256"/>
        <source>group %1: Receive frame %2 names the immediate response %3, which does not exist</source>
        <translation>그룹 %1: 수신 프레임 %2가 즉시 응답으로 %3을(를) 지정했지만 그런 프레임이 없습니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="264"/>
        <source>group %1: Receive frame %2 names %3 as its immediate response, which is not a Send frame for immediate response sending</source>
        <translation>그룹 %1: 수신 프레임 %2가 즉시 응답으로 %3을(를) 지정했지만 이는 즉시 응답 송신용 송신 프레임이 아닙니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="289"/>
        <source>group %1: frame %2 has segments after a variable length, so it takes no message</source>
        <translation>그룹 %1: 프레임 %2는 가변 길이 뒤에 세그먼트가 있어 어떤 메시지도 받지 않습니다</translation>
    </message>
    <message>
        <location filename="../src/workbench/project_check.cpp" line="304"/>
        <source>group %1: Receive frames %2 and %3 both take the message %4</source>
        <translation>그룹 %1: 수신 프레임 %2와(과) %3이 둘 다 메시지 %4를 받습니다</translation>
    </message>
</context>
<context>
    <name>ProjectHistory</name>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="85"/>
        <source>Cut</source>
        <translation>잘라내기</translation>
    </message>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="88"/>
        <source>Paste</source>
        <translation>붙여넣기</translation>
    </message>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="94"/>
        <source>Duplicate</source>
        <translation>복제</translation>
    </message>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="96"/>
        <source>Move Frame</source>
        <translation>프레임 이동</translation>
    </message>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="100"/>
        <source>Move Up</source>
        <translation>위로 이동</translation>
    </message>
    <message>
        <location filename="../src/app/edit_menu_commands.cpp" line="102"/>
        <source>Move Down</source>
        <translation>아래로 이동</translation>
    </message>
    <message>
        <location filename="../src/app/online_menu_commands.cpp" line="19"/>
        <source>Read</source>
        <translation>모듈에서 읽기</translation>
    </message>
    <message>
        <location filename="../src/app/project_history.cpp" line="54"/>
        <source>Basic Parameters</source>
        <translation>기본 파라미터</translation>
    </message>
    <message>
        <location filename="../src/app/project_history.cpp" line="56"/>
        <source>Add Group</source>
        <translation>그룹 추가</translation>
    </message>
    <message>
        <location filename="../src/app/project_history.cpp" line="58"/>
        <source>Delete Group</source>
        <translation>그룹 삭제</translation>
    </message>
    <message>
        <location filename="../src/app/project_history.cpp" line="60"/>
        <source>Edit Group</source>
        <translation>그룹 편집</translation>
    </message>
    <message>
        <location filename="../src/app/project_history.cpp" line="62"/>
        <source>Add Frame</source>
        <translation>프레임 추가</translation>
    </message>
    <message>
        <location filename="../src/app/project_history.cpp" line="63"/>
        <source>Delete Frame</source>
        <translation>프레임 삭제</translation>
    </message>
    <message>
        <location filename="../src/app/project_history.cpp" line="64"/>
        <source>Edit Frame</source>
        <translation>프레임 편집</translation>
    </message>
    <message>
        <location filename="../src/app/tools_menu_commands.cpp" line="18"/>
        <source>Test Frames</source>
        <translation>프레임 시험</translation>
    </message>
    <message>
        <location filename="../src/app/tools_menu_commands.cpp" line="22"/>
        <source>Emulate Module</source>
        <translation>모듈 에뮬레이션</translation>
    </message>
    <message>
        <location filename="../src/app/tools_menu_commands.cpp" line="25"/>
        <source>Frames from Capture</source>
        <translation>캡처에서 프레임 만들기</translation>
    </message>
</context>
<context>
    <name>ProjectTexts</name>
    <message>
        <location filename="../src/model/project_texts.cpp" line="22"/>
        <source>unknown (0x%1)</source>
        <translation>알 수 없음 (0x%1)</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="33"/>
        <source>IP Address</source>
        <translation>IP 주소</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="34"/>
        <source>Subnet Mask</source>
        <translation>서브넷 마스크</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="35"/>
        <source>Gateway</source>
        <translation>게이트웨이</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="29"/>
        <source>%1 s</source>
        <translation>%1초</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="36"/>
        <source>HS Station No</source>
        <translation>고속링크 국번</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="37"/>
        <source>Retry Limit</source>
        <translation>재시도 횟수</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="38"/>
        <source>Connection No</source>
        <translation>연결 번호</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="39"/>
        <source>TTL</source>
        <translation>TTL</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="40"/>
        <source>Connection Waiting Time-Out</source>
        <translation>연결 대기 타임아웃</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="41"/>
        <source>Disconnection Waiting Time-Out</source>
        <translation>연결 해제 대기 타임아웃</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="43"/>
        <source>Rx Waiting Time-Out</source>
        <translation>수신 대기 타임아웃</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="44"/>
        <source>Media</source>
        <translation>미디어</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="50"/>
        <location filename="../src/print/project_report.cpp" line="39"/>
        <source>NONAME</source>
        <translation>이름 없음</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="55"/>
        <source>LINK : %1</source>
        <translation>링크 : %1</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="62"/>
        <location filename="../src/print/project_report.cpp" line="127"/>
        <source>ASCII Conversion : set</source>
        <translation>ASCII 변환 : 설정</translation>
    </message>
    <message>
        <location filename="../src/model/project_texts.cpp" line="63"/>
        <location filename="../src/print/project_report.cpp" line="128"/>
        <source>ASCII Conversion : none</source>
        <translation>ASCII 변환 : 없음</translation>
    </message>
</context>
<context>
    <name>Prompter</name>
    <message>
        <location filename="../src/widgets/prompter_view.cpp" line="95"/>
        <source>PDF Files (*.pdf)</source>
        <translation>PDF 파일 (*.pdf)</translation>
    </message>
    <message>
        <location filename="../src/widgets/prompter_view.cpp" line="93"/>
        <location filename="../src/widgets/prompter_view.cpp" line="96"/>
        <location filename="../src/widgets/prompter_view.cpp" line="101"/>
        <source>All Files (*.*)</source>
        <translation>모든 파일 (*.*)</translation>
    </message>
    <message>
        <location filename="../src/widgets/prompter_view.cpp" line="92"/>
        <source>Captures (*.pcap *.pcapng *.cap)</source>
        <translation>캡처 파일 (*.pcap *.pcapng *.cap)</translation>
    </message>
    <message>
        <location filename="../src/widgets/prompter_view.cpp" line="100"/>
        <source>Frame Files (*.KOR *.kor *.Kor)</source>
        <translation>프레임 파일 (*.KOR *.kor *.Kor)</translation>
    </message>
</context>
<context>
    <name>Remote</name>
    <message>
        <location filename="../src/link/link_fault.cpp" line="15"/>
        <source>리모트 설정 쓰기를 완료하였습니다.</source>
        <translation>리모트 설정 쓰기를 완료하였습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="16"/>
        <source>리모트 설정 읽기를 완료하였습니다.</source>
        <translation>리모트 설정 읽기를 완료하였습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="59"/>
        <source>통신 에러</source>
        <translation>통신 에러</translation>
    </message>
    <message>
        <location filename="../src/remote/remote_exchange.cpp" line="18"/>
        <source>편집오류</source>
        <translation>편집오류</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="75"/>
        <source>통신 포트 열기 실패</source>
        <translation>통신 포트 열기 실패</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="78"/>
        <source>SET COMM STATE 실패</source>
        <translation>SET COMM STATE 실패</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="81"/>
        <source>통신 버퍼 비우기 실패</source>
        <translation>통신 버퍼 비우기 실패</translation>
    </message>
    <message>
        <location filename="../src/remote/remote_exchange.cpp" line="20"/>
        <source>편집오류 : 자국번은 0에서 63까지 설정할 수 있습니다.</source>
        <translation>편집오류 : 자국번은 0에서 63까지 설정할 수 있습니다.</translation>
    </message>
    <message>
        <location filename="../src/remote/remote_exchange.cpp" line="22"/>
        <source>편집오류 : 모국번은 0에서 63까지 설정할 수 있습니다.</source>
        <translation>편집오류 : 모국번은 0에서 63까지 설정할 수 있습니다.</translation>
    </message>
    <message>
        <location filename="../src/remote/remote_exchange.cpp" line="24"/>
        <source>편집오류 : 송신주기 설정이 유효하지 않습니다.</source>
        <translation>편집오류 : 송신주기 설정이 유효하지 않습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="97"/>
        <source>Response NAK</source>
        <translation>NAK 응답</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="200"/>
        <source>쓰기 완료</source>
        <translation>쓰기 완료</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="203"/>
        <source>읽기 완료</source>
        <translation>읽기 완료</translation>
    </message>
    <message>
        <location filename="../src/remote/remote_exchange.cpp" line="71"/>
        <source>Latch</source>
        <translation>유지(Latch)</translation>
    </message>
    <message>
        <location filename="../src/remote/remote_exchange.cpp" line="72"/>
        <source>User Define</source>
        <translation>사용자 정의</translation>
    </message>
    <message>
        <location filename="../src/remote/remote_exchange.cpp" line="73"/>
        <source>Clear</source>
        <translation>클리어</translation>
    </message>
    <message>
        <location filename="../src/remote/remote_exchange.cpp" line="179"/>
        <source>%1: the CPU link holds it open; disconnect first (Online / Disconnect)</source>
        <translation>%1: CPU 링크가 포트를 사용 중입니다. 먼저 접속을 해제하십시오 (온라인 / 접속 해제)</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="98"/>
        <source>Error Code 0x%1가 수신 되었습니다.</source>
        <translation>Error Code 0x%1가 수신 되었습니다.</translation>
    </message>
    <message>
        <location filename="../src/remote/remote_setting_dialog.cpp" line="64"/>
        <source>code %1</source>
        <translation>코드 %1</translation>
    </message>
</context>
<context>
    <name>RemoteSettingDialog</name>
    <message>
        <location filename="../resources/remote_setting.ui" line="6"/>
        <source>Remote Setting</source>
        <translation>리모트 설정</translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="14"/>
        <source>Self Station</source>
        <translation>자국번</translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="27"/>
        <source>Mother Station</source>
        <translation>모국번</translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="40"/>
        <source>Tx Interval (msec)</source>
        <translation>송신주기 (msec)</translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="53"/>
        <location filename="../resources/remote_setting.ui" line="63"/>
        <source>Emergency Data</source>
        <translation>비상 데이터</translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="70"/>
        <location filename="../resources/remote_setting.ui" line="80"/>
        <source>Media</source>
        <translation>미디어</translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="91"/>
        <source>&amp;Read</source>
        <translation>읽기(&amp;R)</translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="101"/>
        <source>&amp;Write</source>
        <translation>쓰기(&amp;W)</translation>
    </message>
    <message>
        <location filename="../resources/remote_setting.ui" line="111"/>
        <source>&amp;Close</source>
        <translation>닫기(&amp;C)</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <location filename="../src/print/project_report.cpp" line="58"/>
        <source>PARA checksum : %1</source>
        <translation>PARA 체크섬 : %1</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="60"/>
        <source>FRAME checksum : %1 (primary frame area)</source>
        <translation>FRAME 체크섬 : %1 (주 프레임 영역)</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="62"/>
        <source>FRAME checksum : none, the frames exceed the module</source>
        <translation>FRAME 체크섬 : 없음, 프레임이 모듈 용량을 넘습니다</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="74"/>
        <source>%1  (HEX %2)</source>
        <translation>%1  (HEX %2)</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="94"/>
        <source>Page %1 of %2</source>
        <translation>%2쪽 중 %1쪽</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="104"/>
        <source>Kora Editor Project Report</source>
        <translation>Kora Editor 프로젝트 보고서</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="105"/>
        <source>File : %1</source>
        <translation>파일 : %1</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="107"/>
        <source>Date : %1</source>
        <translation>날짜 : %1</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="114"/>
        <source>Basic Parameters</source>
        <translation>기본 파라미터</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="120"/>
        <source>Groups : %1</source>
        <translation>그룹 수 : %1</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="123"/>
        <source>Group %1</source>
        <translation>그룹 %1</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="151"/>
        <source>Image Size</source>
        <translation>이미지 크기</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="154"/>
        <source>PARA : %1 bytes</source>
        <translation>PARA : %1바이트</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="156"/>
        <source>FRAME : %1 / %2 bytes</source>
        <translation>FRAME : %1 / %2바이트</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="165"/>
        <source>%1 %2:%3 : %4</source>
        <translation>%1 %2:%3 : %4</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="174"/>
        <source>Check Project : %1</source>
        <translation>프로젝트 점검 : %1건</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="145"/>
        <source>No frames</source>
        <translation>프레임 없음</translation>
    </message>
    <message>
        <location filename="../src/print/project_report.cpp" line="98"/>
        <source>%1 (continued)</source>
        <translation>%1 (계속)</translation>
    </message>
    <message>
        <location filename="../src/print/print_view.cpp" line="72"/>
        <location filename="../src/print/report_painter.cpp" line="195"/>
        <source>cannot start the PDF</source>
        <translation>PDF를 시작할 수 없습니다</translation>
    </message>
    <message>
        <location filename="../src/print/print_view.cpp" line="73"/>
        <source>cannot start the print job</source>
        <translation>인쇄 작업을 시작할 수 없습니다</translation>
    </message>
    <message>
        <location filename="../src/print/print_view.cpp" line="76"/>
        <location filename="../src/print/report_painter.cpp" line="207"/>
        <source>cannot start a new page</source>
        <translation>새 페이지를 시작할 수 없습니다</translation>
    </message>
</context>
<context>
    <name>SelectCpuDialog</name>
    <message>
        <location filename="../resources/select_cpu.ui" line="6"/>
        <source>Select CPU</source>
        <translation>CPU 선택</translation>
    </message>
    <message>
        <location filename="../resources/select_cpu.ui" line="18"/>
        <source>CPU-A</source>
        <translation>CPU-A</translation>
    </message>
    <message>
        <location filename="../resources/select_cpu.ui" line="25"/>
        <source>CPU-B</source>
        <translation>CPU-B</translation>
    </message>
    <message>
        <location filename="../resources/select_cpu.ui" line="37"/>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <location filename="../resources/select_cpu.ui" line="47"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>TestFramesDialog</name>
    <message>
        <location filename="../resources/test_frames.ui" line="9"/>
        <source>Test Frames</source>
        <translation>프레임 시험</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="16"/>
        <source>&amp;Message</source>
        <translation>메시지(&amp;M)</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="22"/>
        <source>HEX</source>
        <translation>HEX</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="23"/>
        <source>ASCII</source>
        <translation>ASCII</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="28"/>
        <source>02 41 01 02 03 04 03, or A[CR][LF] with ASCII</source>
        <translation>02 41 01 02 03 04 03, 또는 ASCII로 A[CR][LF]</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="33"/>
        <source>&amp;Test</source>
        <translation>시험(&amp;T)</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="39"/>
        <source>Open &amp;Capture...</source>
        <translation>캡처 열기(&amp;C)...</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="48"/>
        <source>&amp;Interface</source>
        <translation>인터페이스(&amp;I)</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="59"/>
        <source>Capture filter, such as udp port 5000</source>
        <translation>캡처 필터 (예: udp port 5000)</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="64"/>
        <source>&amp;Listen</source>
        <translation>수신 대기(&amp;L)</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="74"/>
        <source>Group &amp;ports</source>
        <translation>그룹 포트(&amp;P)</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="80"/>
        <source>GROUP=udp:5000, GROUP=tcp:502,10.0.0.7; kept beside the project</source>
        <translation>GROUP=udp:5000, GROUP=tcp:502,10.0.0.7; 프로젝트 옆에 저장됩니다</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="89"/>
        <source>Messages</source>
        <translation>메시지</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="94"/>
        <source>All messages</source>
        <translation>모든 메시지</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="95"/>
        <source>Misses only</source>
        <translation>맞지 않은 메시지만</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="109"/>
        <source>Summary</source>
        <translation>요약</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="110"/>
        <source>Count</source>
        <translation>개수</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="116"/>
        <source>Frames (double-click opens one)</source>
        <translation>프레임 (두 번 클릭하면 엽니다)</translation>
    </message>
    <message>
        <location filename="../resources/test_frames.ui" line="124"/>
        <source>Bytes, coloured by segment</source>
        <translation>세그먼트별 색으로 표시한 바이트</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <location filename="../src/link/link_fault.cpp" line="46"/>
        <source>The module holds no valid basic parameters: %1</source>
        <translation>모듈에 유효한 기본 파라미터가 없습니다: %1</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="47"/>
        <source>The module holds no valid frame configuration: %1</source>
        <translation>모듈에 유효한 프레임 구성이 없습니다: %1</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="69"/>
        <source>Write cancelled after %1 of %2 blocks; the module&apos;s frame area may be incomplete.</source>
        <translation>블록 %2개 중 %1개를 쓴 뒤 쓰기가 취소되었습니다. 모듈의 프레임 영역이 불완전할 수 있습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="72"/>
        <source>Write cancelled after %1 of %2 blocks; the module&apos;s basic parameters may be incomplete.</source>
        <translation>블록 %2개 중 %1개를 쓴 뒤 쓰기가 취소되었습니다. 모듈의 기본 파라미터가 불완전할 수 있습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="75"/>
        <source>Write failed after %1 of %2 blocks; the module&apos;s frame area may be incomplete.</source>
        <translation>블록 %2개 중 %1개를 쓴 뒤 쓰기에 실패했습니다. 모듈의 프레임 영역이 불완전할 수 있습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="78"/>
        <source>Write failed after %1 of %2 blocks; the module&apos;s basic parameters may be incomplete.</source>
        <translation>블록 %2개 중 %1개를 쓴 뒤 쓰기에 실패했습니다. 모듈의 기본 파라미터가 불완전할 수 있습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="225"/>
        <source>Slot %1.</source>
        <translation>슬롯 %1.</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="226"/>
        <source>Slot %1, alternate area.</source>
        <translation>슬롯 %1, 보조 영역.</translation>
    </message>
    <message>
        <location filename="../src/link/link_fault.cpp" line="227"/>
        <source>Slot %1, primary area.</source>
        <translation>슬롯 %1, 주 영역.</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="400"/>
        <source>Write cancelled after the basic parameters; the frames were not written.</source>
        <translation>기본 파라미터를 쓴 뒤 쓰기가 취소되었습니다. 프레임은 쓰지 않았습니다.</translation>
    </message>
    <message>
        <location filename="../src/link/transfer.cpp" line="418"/>
        <source>Written in full; the verify was cancelled.</source>
        <translation>모두 썼습니다. 검증은 취소되었습니다.</translation>
    </message>
</context>
<context>
    <name>TransferDialog</name>
    <message>
        <location filename="../resources/transfer.ui" line="6"/>
        <location filename="../resources/transfer.ui" line="117"/>
        <source>Write</source>
        <translation>모듈에 쓰기</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="12"/>
        <source>Slot No. : </source>
        <translation>슬롯 번호 : </translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="22"/>
        <source>Slot No.</source>
        <translation>슬롯 번호</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="29"/>
        <source>Type</source>
        <translation>형식</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="35"/>
        <source>RS 232C</source>
        <translation>RS 232C</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="42"/>
        <source>RS 422</source>
        <translation>RS 422</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="52"/>
        <source>Option</source>
        <translation>옵션</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="58"/>
        <source>Basic Parameters</source>
        <translation>기본 파라미터</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="65"/>
        <source>Frames</source>
        <translation>프레임</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="72"/>
        <source>All</source>
        <translation>전체</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="82"/>
        <source>Frame Area</source>
        <translation>프레임 영역</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="88"/>
        <source>Primary</source>
        <translation>주 영역</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="98"/>
        <source>Alternate</source>
        <translation>보조 영역</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="108"/>
        <source>Verify after writing</source>
        <translation>쓰기 후 검증</translation>
    </message>
    <message>
        <location filename="../resources/transfer.ui" line="124"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>TransferProgressDialog</name>
    <message>
        <location filename="../resources/transfer_progress.ui" line="6"/>
        <source>Sending</source>
        <translation>송신 중</translation>
    </message>
    <message>
        <location filename="../resources/transfer_progress.ui" line="12"/>
        <source>Sending Data......</source>
        <translation>데이터 송신 중......</translation>
    </message>
    <message>
        <location filename="../resources/transfer_progress.ui" line="21"/>
        <source>Rate(%) : </source>
        <translation>진행률(%) : </translation>
    </message>
    <message>
        <location filename="../resources/transfer_progress.ui" line="28"/>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <location filename="../resources/transfer_progress.ui" line="43"/>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>kora::BasicParametersDialog</name>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="24"/>
        <source>four numbers from 0 to 255 with dots between them</source>
        <translation>0에서 255까지의 숫자 네 개를 점으로 이은 것</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="26"/>
        <source>The module&apos;s own IP address: %1, e.g. 192.168.0.10</source>
        <translation>모듈 자신의 IP 주소: %1, 예: 192.168.0.10</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="28"/>
        <source>The subnet mask of the module&apos;s network: %1, e.g. 255.255.255.0</source>
        <translation>모듈 네트워크의 서브넷 마스크: %1, 예: 255.255.255.0</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="30"/>
        <source>The router through which the module reaches other networks: %1; 0.0.0.0 for none</source>
        <translation>모듈이 다른 네트워크로 나갈 때 거치는 라우터: %1. 없으면 0.0.0.0</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="49"/>
        <source>The module&apos;s network port and its speed; the list is that of the link type</source>
        <translation>모듈의 네트워크 포트와 그 속도. 목록은 링크 종류에 따라 다릅니다</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="71"/>
        <source>The module&apos;s station number on the high-speed link: an integer from %1 to %2</source>
        <translation>고속 링크에서 모듈의 국번: %1에서 %2 사이의 정수</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="73"/>
        <source>How many times the module tries again when its partner does not answer: %1 to %2 times</source>
        <translation>상대가 응답하지 않을 때 모듈이 다시 시도하는 횟수: %1~%2회</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="77"/>
        <source>How long the module waits for a connection to be made: seconds, %1 to %2</source>
        <translation>모듈이 연결이 이루어지기를 기다리는 시간: 초, %1~%2</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="79"/>
        <source>How long the module waits for a connection to close: seconds, %1 to %2</source>
        <translation>모듈이 연결이 끊어지기를 기다리는 시간: 초, %1~%2</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="81"/>
        <source>How long the module waits for data to arrive: seconds, %1 to %2</source>
        <translation>모듈이 데이터가 오기를 기다리는 시간: 초, %1~%2</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="83"/>
        <source>Time to live of the module&apos;s IP packets: how many routers a packet may pass, %1 to %2</source>
        <translation>모듈 IP 패킷의 TTL: 패킷이 거칠 수 있는 라우터 수, %1~%2</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="87"/>
        <source>The connection number of the module: a number from %1 to %2 that names its connection, not a count of connections</source>
        <translation>모듈의 연결 번호: 연결을 가리키는 %1~%2의 번호이며, 연결의 개수가 아닙니다</translation>
    </message>
    <message>
        <location filename="../src/app/basic_parameters_dialog.cpp" line="95"/>
        <source>An integer from %1 to %2</source>
        <translation>%1부터 %2까지의 정수</translation>
    </message>
</context>
<context>
    <name>kora::CheckProjectDialog</name>
    <message>
        <location filename="../src/workbench/check_project_dialog.cpp" line="21"/>
        <source>Nothing found.</source>
        <translation>발견된 문제가 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/workbench/check_project_dialog.cpp" line="23"/>
        <source>1 finding; double-click one to select its frame.</source>
        <translation>발견 항목 1개; 두 번 클릭하면 해당 프레임을 선택합니다.</translation>
    </message>
    <message>
        <location filename="../src/workbench/check_project_dialog.cpp" line="24"/>
        <source>%1 findings; double-click one to select its frame.</source>
        <translation>발견 항목 %1개; 두 번 클릭하면 해당 프레임을 선택합니다.</translation>
    </message>
</context>
<context>
    <name>kora::ComPortDialog</name>
    <message>
        <location filename="../src/online/com_port_dialog.cpp" line="33"/>
        <source>A serial device such as /dev/ttyUSB0, or a port of a serial device server: rfc2217://HOST:PORT, or tcp://HOST:PORT with the line set on the server</source>
        <translation>/dev/ttyUSB0 같은 시리얼 장치, 또는 시리얼 디바이스 서버의 포트: rfc2217://HOST:PORT, 또는 서버에서 회선을 설정한 tcp://HOST:PORT</translation>
    </message>
</context>
<context>
    <name>kora::EditGroupDialog</name>
    <message>
        <location filename="../src/app/edit_group_dialog.cpp" line="19"/>
        <source>Asks the module for ASCII conversion of this group&apos;s frames; the mark travels with the group to the module. Test Frames and kora match take the messages as they were received, without converting them.</source>
        <translation>이 그룹 프레임의 ASCII 변환을 모듈에 요청합니다. 이 표시는 그룹과 함께 모듈로 갑니다. 프레임 시험과 kora match는 메시지를 변환하지 않고 받은 그대로 비교합니다.</translation>
    </message>
</context>
<context>
    <name>kora::EmulateModuleDialog</name>
    <message>
        <location filename="../src/workbench/emulate_module_dialog.cpp" line="53"/>
        <location filename="../src/workbench/emulate_module_dialog.cpp" line="120"/>
        <source>Stopped.</source>
        <translation>정지했습니다.</translation>
    </message>
    <message>
        <location filename="../src/workbench/emulate_module_dialog.cpp" line="102"/>
        <source>Not started: %1</source>
        <translation>시작하지 못했습니다: %1</translation>
    </message>
    <message>
        <location filename="../src/workbench/emulate_module_dialog.cpp" line="132"/>
        <source>Listening on %1 %2:%3</source>
        <translation>%1 %2:%3 에서 수신 대기 중</translation>
    </message>
    <message>
        <location filename="../src/workbench/emulate_module_dialog.cpp" line="215"/>
        <source>The bytes were not stored: %1</source>
        <translation>바이트를 저장하지 못했습니다: %1</translation>
    </message>
</context>
<context>
    <name>kora::FrameEditorDialog</name>
    <message>
        <location filename="../src/editor/frame_editor_dialog.cpp" line="167"/>
        <source>up to 16 characters</source>
        <translation>16자 이내</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor_dialog.cpp" line="169"/>
        <source>The frame&apos;s name: up to 16 characters, not used by another frame of the group</source>
        <translation>프레임 이름: 16자 이내, 그룹의 다른 프레임과 겹치지 않게</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor_dialog.cpp" line="172"/>
        <source>The device area of the PLC, e.g. %MB0 or %MW100</source>
        <translation>PLC의 디바이스 영역, 예: %MB0 또는 %MW100</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor_dialog.cpp" line="173"/>
        <source>Send frame</source>
        <translation>송신 프레임</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor_dialog.cpp" line="175"/>
        <source>The Send frame of this group, marked for immediate response sending, that the module sends at once in answer; empty for none</source>
        <translation>모듈이 응답으로 즉시 보내는 이 그룹의 송신 프레임(즉시 응답 송신으로 지정된 것). 없으면 비워 둡니다</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor_dialog.cpp" line="180"/>
        <source>The length in bytes: 1 to 2048, or FFFF for a length that is not fixed. A segment of length FFFF must be the last used one: the segments after it stay NONE.</source>
        <translation>바이트 단위 길이: 1~2048, 또는 길이가 정해지지 않으면 FFFF. 길이가 FFFF인 세그먼트는 마지막으로 쓰는 세그먼트여야 하며, 그 뒤의 세그먼트는 NONE으로 둡니다.</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor_dialog.cpp" line="311"/>
        <source>No segment may follow a segment of length FFFF.</source>
        <translation>길이가 FFFF인 세그먼트 뒤에는 세그먼트를 둘 수 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor_dialog.cpp" line="333"/>
        <source>Text, with [CR] [LF] [STX] and the other control names in brackets, e.g. [STX]A1[CR]</source>
        <translation>텍스트. [CR] [LF] [STX] 등 제어 문자 이름은 대괄호로, 예: [STX]A1[CR]</translation>
    </message>
    <message>
        <location filename="../src/editor/frame_editor_dialog.cpp" line="337"/>
        <source>HEX pairs without blanks, e.g. 024131</source>
        <translation>공백 없는 HEX 쌍, 예: 024131</translation>
    </message>
</context>
<context>
    <name>kora::FramesFromCaptureDialog</name>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="24"/>
        <source>&amp;Add to Project</source>
        <translation>프로젝트에 추가(&amp;A)</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="25"/>
        <source>Proposed frames</source>
        <translation>제안된 프레임</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="26"/>
        <source>Sample message</source>
        <translation>예시 메시지</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="27"/>
        <source>The module&apos;s IP address, and :PORT to take one port only</source>
        <translation>모듈의 IP 주소. 포트 하나만 받으려면 :PORT를 붙임</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="48"/>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="80"/>
        <source>Frames from Capture</source>
        <translation>캡처에서 프레임 만들기</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="67"/>
        <source>The capture holds no UDP or TCP message.</source>
        <translation>캡처에 UDP 또는 TCP 메시지가 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="71"/>
        <source>Which end is the module? Choose it and press Propose Frames.</source>
        <translation>어느 끝점이 모듈입니까? 선택한 뒤 프레임 제안을 누르십시오.</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="84"/>
        <source>The module&apos;s end must be an IPv4 address, with :PORT or without.</source>
        <translation>모듈의 끝점은 IPv4 주소여야 합니다(:PORT는 있어도 되고 없어도 됨).</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="95"/>
        <source>No message of the capture goes to or from %1.</source>
        <translation>캡처에 %1과(와) 주고받은 메시지가 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="112"/>
        <source>%1 ARRAY bytes</source>
        <translation>ARRAY %1바이트</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="112"/>
        <source>, and more</source>
        <translation> 이상</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="114"/>
        <source>answered by %1</source>
        <translation>%1(으)로 응답</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="120"/>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="120"/>
        <source>Receive</source>
        <translation>Receive</translation>
    </message>
    <message>
        <location filename="../src/workbench/frames_from_capture_dialog.cpp" line="131"/>
        <source>%1 frames in %2 groups from %3 messages; %4 messages not placed.</source>
        <translation>메시지 %3개에서 그룹 %2개, 프레임 %1개; 배치되지 않은 메시지 %4개.</translation>
    </message>
</context>
<context>
    <name>kora::MainWindow</name>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="191"/>
        <source>&amp;Undo</source>
        <translation>실행 취소(&amp;U)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="192"/>
        <source>&amp;Undo %1</source>
        <translation>%1 실행 취소(&amp;U)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="194"/>
        <source>&amp;Redo</source>
        <translation>다시 실행(&amp;R)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="195"/>
        <source>&amp;Redo %1</source>
        <translation>%1 다시 실행(&amp;R)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="117"/>
        <source>&amp;Recent Files</source>
        <translation>최근 파일(&amp;R)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="126"/>
        <source>&amp;Language</source>
        <translation>언어(&amp;L)</translation>
    </message>
    <message>
        <location filename="../src/app/menu_bar_view.cpp" line="132"/>
        <source>&amp;System</source>
        <translation>시스템 설정(&amp;S)</translation>
    </message>
    <message>
        <location filename="../src/app/main_window.cpp" line="252"/>
        <source>The project will be saved in the %1 layout.</source>
        <translation>프로젝트는 %1 형식으로 저장됩니다.</translation>
    </message>
</context>
<context>
    <name>kora::TestFramesDialog</name>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="71"/>
        <source>The message is %1.</source>
        <translation>메시지가 올바르지 않습니다: %1.</translation>
    </message>
    <message>
        <location filename="../src/workbench/segment_html.cpp" line="46"/>
        <source> ... (%1 bytes)</source>
        <translation> ... (%1바이트)</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="141"/>
        <source>packet %1, %2 %3 -&gt; %4</source>
        <translation>패킷 %1, %2 %3 -&gt; %4</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="132"/>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="171"/>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="251"/>
        <source>Test Frames</source>
        <translation>프레임 시험</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="258"/>
        <source>The first %1 messages of the capture; kora match --pcap takes them all.</source>
        <translation>캡처의 처음 %1개 메시지입니다. 전체는 kora match --pcap으로 확인하십시오.</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="77"/>
        <source>typed</source>
        <translation>입력</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="36"/>
        <source>All groups</source>
        <translation>모든 그룹</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="87"/>
        <source>The project has no file yet to keep its group ports beside.</source>
        <translation>프로젝트에 아직 파일이 없어 그룹 포트를 저장할 수 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="118"/>
        <source>Group ports: &apos;%1&apos; %2</source>
        <translation>그룹 포트: &apos;%1&apos; %2</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="125"/>
        <source>Group ports: the project has no group &apos;%1&apos;.</source>
        <translation>그룹 포트: 프로젝트에 &apos;%1&apos; 그룹이 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="166"/>
        <source>Capturing on %1 needs root or the capability CAP_NET_RAW, for example: sudo setcap cap_net_raw,cap_net_admin=eip $(command -v kora-editor)</source>
        <translation>%1에서 캡처하려면 root 권한이나 CAP_NET_RAW 권한이 필요합니다. 예: sudo setcap cap_net_raw,cap_net_admin=eip $(command -v kora-editor)</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="186"/>
        <source>&amp;Stop</source>
        <translation>중지(&amp;S)</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="187"/>
        <source>Capturing on %1.</source>
        <translation>%1에서 캡처 중입니다.</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="203"/>
        <source>The first %1 messages; kora watch takes them all.</source>
        <translation>처음 %1개의 메시지입니다. kora watch는 모두 받습니다.</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="218"/>
        <source>&amp;Listen</source>
        <translation>수신 대기(&amp;L)</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="261"/>
        <source>The capture holds no UDP or TCP message.</source>
        <translation>캡처에 UDP 또는 TCP 메시지가 없습니다.</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="288"/>
        <source>no frame</source>
        <translation>일치 프레임 없음</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="290"/>
        <source>%1 frames</source>
        <translation>프레임 %1개</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="292"/>
        <source>%1  %2  |  %3, %4 bytes: %5</source>
        <translation>%1  %2  |  %3, %4바이트: %5</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="322"/>
        <source>Messages per frame</source>
        <translation>프레임별 메시지</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="336"/>
        <source>Requests and their immediate responses</source>
        <translation>요청과 즉시 응답</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="341"/>
        <source>; answer time min %1, median %2, p99 %3, max %4</source>
        <translation>; 응답 시간 최소 %1, 중앙값 %2, p99 %3, 최대 %4</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="347"/>
        <source>%1 / %2 -&gt; %3 answered; %4 unanswered, %5 wrong answers%6</source>
        <translation>%1 / %2 -&gt; %3 응답됨; 응답 없음 %4, 잘못된 응답 %5%6</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="355"/>
        <source>Misses</source>
        <translation>맞지 않은 메시지</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="356"/>
        <source>Taken by no frame</source>
        <translation>어느 프레임에도 맞지 않음</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="358"/>
        <source>  message %1: %2: %3</source>
        <translation>  메시지 %1: %2: %3</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="363"/>
        <source>Taken by several frames</source>
        <translation>여러 프레임에 맞음</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="365"/>
        <source>Longest silence, after message %1</source>
        <translation>가장 긴 무통신 구간, 메시지 %1 다음</translation>
    </message>
    <message>
        <location filename="../src/workbench/test_frames_dialog.cpp" line="302"/>
        <source>%1 of %2 messages fit exactly one frame.</source>
        <translation>메시지 %2개 중 %1개가 정확히 한 프레임에 일치합니다.</translation>
    </message>
</context>
<context>
    <name>kora::TransferDialog</name>
    <message>
        <location filename="../src/online/transfer_dialog.cpp" line="27"/>
        <source>Write</source>
        <translation>모듈에 쓰기</translation>
    </message>
    <message>
        <location filename="../src/online/transfer_dialog.cpp" line="28"/>
        <source>Read</source>
        <translation>모듈에서 읽기</translation>
    </message>
    <message>
        <location filename="../src/online/transfer_dialog.cpp" line="29"/>
        <source>Compare</source>
        <translation>비교</translation>
    </message>
    <message>
        <location filename="../src/online/transfer_dialog.cpp" line="34"/>
        <source>SLOT %1</source>
        <translation>슬롯 %1</translation>
    </message>
    <message>
        <location filename="../src/online/transfer_dialog.cpp" line="127"/>
        <source>Writes the frames only.</source>
        <translation>프레임만 씁니다.</translation>
    </message>
    <message>
        <location filename="../src/online/transfer_dialog.cpp" line="128"/>
        <source>Writes the basic parameters and the frames.</source>
        <translation>기본 파라미터와 프레임을 씁니다.</translation>
    </message>
    <message>
        <location filename="../src/online/transfer_dialog.cpp" line="129"/>
        <source>Writes the basic parameters only: the frames, changed since they were last written, are not written.</source>
        <translation>기본 파라미터만 씁니다. 마지막으로 쓴 뒤 바뀐 프레임은 쓰지 않습니다.</translation>
    </message>
    <message>
        <location filename="../src/online/transfer_dialog.cpp" line="131"/>
        <source>Writes the basic parameters only.</source>
        <translation>기본 파라미터만 씁니다.</translation>
    </message>
</context>
<context>
    <name>kora::TransferProgressDialog</name>
    <message>
        <location filename="../src/online/transfer_progress_dialog.cpp" line="33"/>
        <source>Receiving</source>
        <translation>수신 중</translation>
    </message>
    <message>
        <location filename="../src/online/transfer_progress_dialog.cpp" line="33"/>
        <source>Sending</source>
        <translation>송신 중</translation>
    </message>
    <message>
        <location filename="../src/online/transfer_progress_dialog.cpp" line="35"/>
        <source>Receiving Data......</source>
        <translation>데이터 수신 중......</translation>
    </message>
    <message>
        <location filename="../src/online/transfer_progress_dialog.cpp" line="35"/>
        <source>Sending Data......</source>
        <translation>데이터 송신 중......</translation>
    </message>
</context>
</TS>
